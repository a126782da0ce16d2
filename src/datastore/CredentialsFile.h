#pragma once

#include <QString>

// The file that holds the user names and passwords of the three server connections: one
// section per store ("InterBase", "MySQL", "Blackfish") with the keys "UserName" and
// "Password". Only its user may read it (mode 0600), from the moment it is made. Kept apart
// from the program's folders, so that pavilo-create-store writes the same file.
namespace DataStoreCredentials {

enum class Store { InterBase, MySQL, Blackfish };

struct Credentials {
    QString userName;
    QString password;
};

inline const QString UserNameKey = QStringLiteral("UserName");
inline const QString PasswordKey = QStringLiteral("Password");

// The file's section of a store: "InterBase", "MySQL", "Blackfish".
QString SectionName(Store store);

// The values the file starts with.
Credentials Defaults(Store store);

// Makes the file with its first values when it does not exist, and takes away every
// permission but the user's own when it has more. A file that cannot be made is left to the
// reader or writer to find missing.
void PrepareFile(const QString& fileName);

} // namespace DataStoreCredentials
