/*
 * The .def fragment is followed because it lies below the root.
 */
#include "low/Fragment.def"

int UsesFragment() {
    return High();
}
