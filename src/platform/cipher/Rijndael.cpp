/*
 * Enciphers and deciphers byte arrays with AES-128 in ECB mode through OpenSSL, and derives a
 * 128-bit key from a text by SHA-256. The public functions check the key and add or strip their
 * own fill, and runBlocks turns OpenSSL's padding off so that this fill is the only one.
 */
#include "platform/cipher/Rijndael.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace pavilo::cipher {

namespace {

using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

ContextPtr newContext() {
    ContextPtr context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw ECipherException(QStringLiteral("Cipher context could not be created"));
    return context;
}

void requireKey(const QByteArray& key128) {
    if (key128.size() != BlockSize)
        throw ECipherException(QStringLiteral("The key must be 128 bits long"));
}

// Runs whole blocks through the cipher without any padding of OpenSSL's own.
QByteArray runBlocks(const QByteArray& input, const QByteArray& key128, bool encrypt) {
    ContextPtr context = newContext();
    const auto* key = reinterpret_cast<const unsigned char*>(key128.constData());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key, nullptr,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        throw ECipherException(QStringLiteral("Cipher could not be started"));
    // One spare block of room; with padding off the output equals the input length, and the array
    // is cut to that length below.
    QByteArray output(input.size() + BlockSize, Qt::Uninitialized);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size())) != 1)
        throw ECipherException(QStringLiteral("Invalid file format"));
    int finalWritten = 0;
    // With padding off this fails only on input that is not whole blocks, which both callers rule
    // out.
    if (EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(output.data()) + written,
                           &finalWritten) != 1)
        throw ECipherException(QStringLiteral("Invalid file format"));
    output.resize(written + finalWritten);
    return output;
}

} // namespace

QByteArray GenerateKey128(const QByteArray& keyText) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(keyText.constData()),
           static_cast<size_t>(keyText.size()), digest);
    return QByteArray(reinterpret_cast<const char*>(digest), BlockSize);
}

QByteArray EncryptEcb(const QByteArray& plain, const QByteArray& key128) {
    requireKey(key128);
    // There are always 1 to 16 fill bytes: 20 bytes give 20 % 16 = 4, so 12 bytes of value 12
    // follow, while 16 bytes or an empty input get a whole block of value 16.
    const int fill = BlockSize - static_cast<int>(plain.size() % BlockSize);
    QByteArray padded = plain;
    padded.append(fill, static_cast<char>(fill));
    return runBlocks(padded, key128, true);
}

QByteArray DecryptEcb(const QByteArray& enciphered, const QByteArray& key128) {
    requireKey(key128);
    if (enciphered.size() % BlockSize != 0)
        throw ECipherException(QStringLiteral("Invalid file format"));
    if (enciphered.isEmpty())
        return {};
    QByteArray plain = runBlocks(enciphered, key128, false);
    // The last byte is taken as the fill count, and the fill is removed only if that count is 1 to
    // 16 and each of the last count bytes holds it; otherwise the data comes back as deciphered.
    const int fill = static_cast<unsigned char>(plain.back());
    if (fill < 1 || fill > BlockSize || fill > plain.size())
        return plain;
    for (qsizetype i = plain.size() - fill; i < plain.size(); ++i)
        if (static_cast<unsigned char>(plain.at(i)) != fill)
            return plain;
    plain.chop(fill);
    return plain;
}

} // namespace pavilo::cipher
