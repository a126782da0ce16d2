#include /* the one that climbs */ "high/High.h"

int CommentBetween() {
    return High();
}
