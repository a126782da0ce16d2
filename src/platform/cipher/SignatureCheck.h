#pragma once

#include <QString>

namespace pavilo::cipher {

// Checks a detached signature: the file's SHA-256 digest signed with the private key whose
// certificate (PEM) is given. Returns an empty text when the signature is good, else why
// not (the file, signature or certificate cannot be read, or the signature does not match).
QString VerifyDetachedSignature(const QString& filePath, const QString& signaturePath,
                                const QString& certificatePath);

} // namespace pavilo::cipher
