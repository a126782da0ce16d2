/*
 * A header of the high layer that reaches down to low through mid.
 */
#pragma once

#include "mid/Mid.h"

inline int High() {
    return Mid();
}
