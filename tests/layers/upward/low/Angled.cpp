/*
 * A low file including high in angled form, which resolves from the root.
 */
#include <high/High.h>

int Angled() {
    return High();
}
