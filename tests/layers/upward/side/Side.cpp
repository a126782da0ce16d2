/*
 * A side file including mid, which passes only if side sits higher.
 */
#include "mid/Mid.h"

int Side() {
    return Mid();
}
