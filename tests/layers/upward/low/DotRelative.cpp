/*
 * The "./" prefix fails beside this file and then resolves under the root.
 */
#include "./high/High.h"

int DotRelative() {
    return High();
}
