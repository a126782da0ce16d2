#pragma once

#include <QString>

// A word typed key by key while Alt is held: the position of the next expected character
// (1-based), back to 1 on a wrong key or when Alt is released.
class THiddenWord {
public:
    explicit THiddenWord(QString word) : word_(std::move(word)) {}

    const QString& Word() const { return word_; }
    int Counter() const { return counter_; }
    void Reset() { counter_ = 1; }

    // Tries a key code (Qt's codes of letters and main-keyboard digits equal their
    // upper-case characters). True when the key completes the word; the word then starts
    // again. A wrong key restarts the word without being tried as its first letter.
    bool Match(int key);

private:
    QString word_;
    int counter_ = 1;
};
