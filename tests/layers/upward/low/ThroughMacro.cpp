// A macro names the header, so the include is reported as Computed.
#define HIGH_HEADER "high/High.h"
#include HIGH_HEADER

int ThroughMacro() {
    return High();
}
