/*
 * Checks the block cipher's ECB helpers against a known single-block answer and round trips for
 * plain lengths from 0 to 33. It also checks that enciphered text whose length is not a whole
 * number of blocks is refused, and that decrypting with the wrong key throws nothing.
 * GenerateKey128 must always give the same 16-byte key for the same text. Encryption always
 * appends fill, so the output is a multiple of BlockSize and longer than the input.
 */
#include "platform/cipher/Rijndael.h"

#include <gtest/gtest.h>

using namespace pavilo::cipher;

TEST(Rijndael, MatchesTheAesKnownAnswer) {
    // FIPS-197 appendix C.1: AES-128 of one block.
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray enciphered = EncryptEcb(plain, key);
    // One whole block of data gets a whole block of fill after it.
    ASSERT_EQ(enciphered.size(), 32);
    EXPECT_EQ(enciphered.left(16).toHex(), QByteArray("69c4e0d86a7b0430d8cdb78070b4c55a"));
    EXPECT_EQ(DecryptEcb(enciphered, key), plain);
}

TEST(Rijndael, RoundTripsEveryFinalBlockLength) {
    const QByteArray key = GenerateKey128("installation key");
    // Lengths 0 to 33 cover empty input, exactly one and two blocks, and every final-block length
    // in between.
    for (int length = 0; length <= 33; ++length) {
        const QByteArray plain(length, 'x');
        const QByteArray enciphered = EncryptEcb(plain, key);
        EXPECT_EQ(enciphered.size() % BlockSize, 0) << length;
        EXPECT_GT(enciphered.size(), length) << length;
        EXPECT_EQ(DecryptEcb(enciphered, key), plain) << length;
    }
}

TEST(Rijndael, LengthNotAWholeNumberOfBlocksIsInvalid) {
    const QByteArray key = GenerateKey128("k");
    // None of these lengths is a multiple of the 16-byte block; each must throw with the text
    // "Invalid file format".
    for (int length : {1, 15, 17, 31}) {
        try {
            DecryptEcb(QByteArray(length, 'a'), key);
            ADD_FAILURE() << length;
        } catch (const ECipherException& e) {
            EXPECT_EQ(e.message(), "Invalid file format");
        }
    }
}

TEST(Rijndael, WrongKeyGivesOtherDataWithoutError) {
    const QByteArray enciphered = EncryptEcb("secret text", GenerateKey128("right"));
    QByteArray result;
    // Decryption must not throw with a wrong key; the only sign is bytes that differ from the
    // plain text.
    EXPECT_NO_THROW(result = DecryptEcb(enciphered, GenerateKey128("wrong")));
    EXPECT_NE(result, QByteArray("secret text"));
}

TEST(Rijndael, KeyGenerationIsStableAndKeyed) {
    EXPECT_EQ(GenerateKey128("abc").size(), 16);
    EXPECT_EQ(GenerateKey128("abc"), GenerateKey128("abc"));
    EXPECT_NE(GenerateKey128("abc"), GenerateKey128("abd"));
}
