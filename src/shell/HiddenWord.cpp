/*
 * Moves a 1-based position through the word for each matching key; a wrong key or a completed word
 * sets it back to 1.
 */
#include "shell/HiddenWord.h"

bool THiddenWord::Match(int key) {
    if (counter_ < 1 || counter_ > word_.size() || key != word_.at(counter_ - 1).unicode()) {
        counter_ = 1;
        return false;
    }
    if (counter_ < word_.size()) {
        ++counter_;
        return false;
    }
    counter_ = 1;
    return true;
}
