#pragma once

#include "platform/core/Exception.h"

#include <QByteArray>

namespace pavilo::cipher {

// Raised for enciphered data that cannot be deciphered ("Invalid file format").
PAVILO_DECLARE_EXCEPTION(ECipherException, pavilo::Exception)

inline constexpr int BlockSize = 16;

// A 128-bit key generated from a key text (the first 16 bytes of its SHA-256 digest).
QByteArray GenerateKey128(const QByteArray& keyText);

// Rijndael with a 128-bit block and key in electronic-codebook mode. The final partial block
// is filled up to a whole block, each fill byte holding the fill count (a whole block of
// fill when the data ends on a block boundary), so the enciphered length is always a
// multiple of 16.
QByteArray EncryptEcb(const QByteArray& plain, const QByteArray& key128);

// The reverse. Data whose length is not a whole number of blocks raises ECipherException
// "Invalid file format". No check detects a wrong key: the result is then unreadable, and
// its fill is removed only when it looks like a fill.
QByteArray DecryptEcb(const QByteArray& enciphered, const QByteArray& key128);

} // namespace pavilo::cipher
