#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace UpdateVersion {

// A dotted version as twelve digits, three per part, zero-padded: 1.0.2.7 gives
// 001000002007. A part that is not all digits (a sign, a blank, empty) counts as 0; a part
// of more than three digits stays whole.
QString FormatVersionNumber(const QString& version);

// The version in the first line of the update server's version file: the twelve-digit form
// (three digits per part) or a dotted version, blanks around it ignored. Nothing when the
// line is no version (an HTML page, an empty line, a part not all digits, a line longer than
// four parts of five digits can be).
std::optional<QList<int>> ParseVersionLine(const QString& line);

// The parts of a dotted version; a part not all digits counts as 0.
QList<int> VersionParts(const QString& dottedVersion);

// Compares part by part as numbers; missing parts count as 0. Negative, 0 or positive.
int CompareVersions(const QList<int>& left, const QList<int>& right);

} // namespace UpdateVersion
