#pragma once

#include "platform/core/Exception.h"

#include <QString>

// Raised when the settings file cannot be written.
PAVILO_DECLARE_EXCEPTION(EIniFileException, pavilo::Exception)

// Single texts of the settings file ("MySQL"/"HostAddress", "Blackfish"/...).
namespace CommonAppPropertiesStorage {

QString PropertiesFileName();
// The stored text; empty when missing or when the file cannot be read.
QString ReadStringParameter(const QString& section, const QString& key);
// Raises EIniFileException when the file cannot be written.
void WriteStringParameter(const QString& section, const QString& key, const QString& value);

} // namespace CommonAppPropertiesStorage
