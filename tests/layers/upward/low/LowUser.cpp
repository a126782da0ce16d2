// clang-format off
#include "low/Low.h"
#include "high/High.h"
// clang-format on

int LowUser() {
    return Low() + High();
}
