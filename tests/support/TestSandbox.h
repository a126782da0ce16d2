#pragma once

#include <QString>

namespace pavilo::test {

// The folder this test process runs in; its XDG data and configuration homes lie below it.
QString sandboxPath();
QString dataHome();
QString configHome();

// Writes a file below the sandbox (parents made) and returns its full path.
QString writeFile(const QString& relativePath, const QByteArray& contents);

} // namespace pavilo::test
