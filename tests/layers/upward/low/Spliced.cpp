/*
 * An include split across two lines, reported at its first line.
 */
#include \
    "high/High.h"

int Spliced() {
    return High();
}
