#pragma once

#include <QString>

// Where the update check finds its settings and keeps its downloads.
namespace UpdateSettings {

// Section "Update" of the settings file: "BaseAddress", the scheme, host and path of the
// maker's update folder ("https://host/_products/"), and "Certificate", the PEM file of the
// maker's signing certificate. Neither has a built-in value.
inline const QString Section = QStringLiteral("Update");
inline const QString BaseAddressKey = QStringLiteral("BaseAddress");
inline const QString CertificateKey = QStringLiteral("Certificate");

QString BaseAddress();
QString CertificateFile();

// This user's private download folder (mode 0700, made when missing), ending in "/": under
// the data location, not the shared temporary folder, which is emptied at boot and where
// another user could plant a file under a name known in advance. Empty when it cannot be
// made private.
QString DownloadFolder();

} // namespace UpdateSettings
