%:include "high/High.h"

int Digraph() {
    // High() is reached through the %:include digraph line above.
    return High();
}
