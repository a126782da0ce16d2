#pragma once

// The folders and files a benchmark writes: all inside a temporary folder of its own under
// TMPDIR, which is made or the benchmark ends with an error. (An unmade QTemporaryDir has an
// empty path, which would put the files in the working folder or at the filesystem's root.)
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <iostream>
#include <stdexcept>

namespace bench_main {

// The folder TMPDIR names (/tmp without it); empty when it names no folder. (Qt's temporary
// path is then empty, and a QTemporaryDir, or Qt's own runtime folder, is made at the root.)
inline QString temporaryFolderBase() {
    const QString base = QDir::tempPath();
    return !base.isEmpty() && QFileInfo(base).isDir() ? base : QString();
}

inline std::string noTemporaryFolder(const std::string& why) {
    const QString named = qEnvironmentVariable("TMPDIR");
    return "no temporary folder could be made in " +
           (named.isEmpty() ? std::string("/tmp") : named.toStdString()) + ": " + why;
}

// Qt's runtime folder (QStandardPaths::RuntimeLocation), which every QApplication asks for:
// without XDG_RUNTIME_DIR Qt would make "runtime-<user>" in TMPDIR and leave it there. It is
// made inside a temporary folder of the program's own instead, which goes when the program ends;
// the programs it starts are handed the same.
inline void keepQtsRuntimeFolderInOurs() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    static QTemporaryDir runtime(temporaryFolderBase() + QStringLiteral("/pavilo-bench-XXXXXX"));
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

// Whether TMPDIR names a folder, said on the standard error when not. Every program asks before
// anything else, before Qt looks for folders of its own; when it does, Qt's runtime folder is
// kept in one of the program's (keepQtsRuntimeFolderInOurs).
inline bool temporaryFolderExists() {
    if (!temporaryFolderBase().isEmpty()) {
        keepQtsRuntimeFolderInOurs();
        return true;
    }
    std::cerr << noTemporaryFolder("there is no such folder") << '\n';
    return false;
}

class TemporaryFolder {
public:
    TemporaryFolder() : folder_(checkedTemplate()) {
        if (!folder_.isValid())
            throw std::runtime_error(noTemporaryFolder(folder_.errorString().toStdString()));
    }
    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

private:
    static QString checkedTemplate() {
        const QString base = temporaryFolderBase();
        if (base.isEmpty())
            throw std::runtime_error(noTemporaryFolder("there is no such folder"));
        return base + QStringLiteral("/pavilo-bench-XXXXXX");
    }

    QTemporaryDir folder_;
};

// Makes `path` with the folders above it, or throws.
inline void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw std::runtime_error(("the folder " + path + " could not be made").toStdString());
}

// Copies `from` to `to`, or throws.
inline void copyFile(const QString& from, const QString& to) {
    if (!QFile::copy(from, to))
        throw std::runtime_error(
            ("the file " + from + " could not be copied to " + to).toStdString());
}

// Writes `bytes` as the whole file `path`, or throws.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(
            ("the file " + path + " could not be written: " + file.errorString()).toStdString());
}

} // namespace bench_main
