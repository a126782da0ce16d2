#pragma once

#include <QString>
#include <vector>

// Damaged and hostile tape files, made in the test's sandbox: empty, 3 bytes, wrong magic,
// no version, wrong version, 32,769 bytes, a folder and an unreadable file. Each names the
// words its error must hold.
struct BadTapeFile {
    QString Label;
    QString FileName;
    QString Message;
};
std::vector<BadTapeFile> MakeBadTapeFiles();
