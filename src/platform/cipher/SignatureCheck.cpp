/*
 * Checks a detached SHA-256 signature of a file against the public key in a PEM certificate with
 * OpenSSL. It returns an empty text on success, or a sentence naming the step that failed.
 * Certificate and signature are read whole under a size limit, and the file is streamed in 64 KiB
 * blocks through a digest-verify context. Each OpenSSL object sits in a unique_ptr with a matching
 * deleter, so every early return frees what was made.
 */
#include "platform/cipher/SignatureCheck.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace pavilo::cipher {

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Certificates and signatures are small; anything larger is not one.
constexpr qint64 MaximumSmallFile = 1 << 20;

// Gives false when the file cannot be opened or is over the limit; the size is checked before
// anything is read.
bool readSmallFile(const QString& path, QByteArray& contents) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumSmallFile)
        return false;
    contents = file.readAll();
    return true;
}

} // namespace

QString VerifyDetachedSignature(const QString& filePath, const QString& signaturePath,
                                const QString& certificatePath) {
    QByteArray pem;
    if (certificatePath.isEmpty() || !readSmallFile(certificatePath, pem))
        return QStringLiteral("the certificate \"%1\" cannot be read").arg(certificatePath);
    // pem is declared before bio, so it outlives the memory BIO that reads from its bytes.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    std::unique_ptr<X509, X509Free> certificate(
        bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!certificate)
        return QStringLiteral("the file \"%1\" holds no certificate").arg(certificatePath);
    // X509_get_pubkey hands back a reference of its own, which KeyFree gives back.
    std::unique_ptr<EVP_PKEY, KeyFree> key(X509_get_pubkey(certificate.get()));
    if (!key)
        return QStringLiteral("the certificate \"%1\" holds no public key").arg(certificatePath);

    QByteArray signature;
    if (!readSmallFile(signaturePath, signature) || signature.isEmpty())
        return QStringLiteral("the signature \"%1\" cannot be read").arg(signaturePath);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the file \"%1\" cannot be read").arg(filePath);

    std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    if (!context ||
        EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return QStringLiteral("the signature cannot be checked");
    while (!file.atEnd()) {
        const QByteArray block = file.read(64 * 1024);
        // An empty block with no error just adds nothing to the digest.
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            return QStringLiteral("the file \"%1\" cannot be read").arg(filePath);
        if (EVP_DigestVerifyUpdate(context.get(), block.constData(), size_t(block.size())) != 1)
            return QStringLiteral("the signature cannot be checked");
    }
    // Any result other than 1, whether a mismatch or a failure of the check itself, is reported as
    // a mismatch.
    const int verdict = EVP_DigestVerifyFinal(
        context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
        size_t(signature.size()));
    if (verdict != 1)
        return QStringLiteral("the signature \"%1\" does not match the file \"%2\"")
            .arg(signaturePath, filePath);
    return QString();
}

} // namespace pavilo::cipher
