// Lines that only look like includes of a higher layer: the compiler reads none of them.
// #include "high/High.h"
/*
#include "high/High.h"
*/
const char *const Text = R"(
#include "high/High.h"
)";
const int Thousand = 1'000; /* a digit separator is no character literal */
#include "low/Low.h"

int CommentedOut() {
    return Low() + Thousand;
}
