/*
 * The bare High.h, found in no other way, must come from an include folder.
 */
#include "High.h"

int ThroughIncludeFolder() {
    return High();
}
