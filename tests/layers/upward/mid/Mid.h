/*
 * The mid layer's header, which uses only low beneath it.
 */
#pragma once

#include "low/Low.h"

inline int Mid() {
    return Low();
}
