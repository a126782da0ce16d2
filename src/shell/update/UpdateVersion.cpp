#include "shell/update/UpdateVersion.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace UpdateVersion {

namespace {

// Digits only: a sign or a blank would be taken by a number conversion and then land in
// the twelve-digit form as they are.
bool allDigits(const QString& part) {
    return !part.isEmpty() &&
           std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString padded(const QString& part) {
    return (allDigits(part) ? part : QStringLiteral("0")).rightJustified(3, QLatin1Char('0'));
}

// The longest version line: four parts of up to five digits and their dots
// ("65535.65535.65535.65535"). A longer line is no version, whatever it holds.
constexpr qsizetype MaxVersionLength = 23;

} // namespace

QString FormatVersionNumber(const QString& version) {
    QString result;
    QString rest = version;
    int dot = rest.indexOf(QLatin1Char('.'));
    while (dot >= 0) {
        result += padded(rest.left(dot));
        rest = rest.mid(dot + 1);
        dot = rest.indexOf(QLatin1Char('.'));
    }
    return result + padded(rest);
}

std::optional<QList<int>> ParseVersionLine(const QString& line) {
    static const QRegularExpression twelveDigits(QStringLiteral("^(\\d{3})+$"));
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,9}(\\.\\d{1,9})*$"));
    const QString text = line.trimmed();
    if (text.size() > MaxVersionLength)
        return std::nullopt;
    QList<int> parts;
    if (text.size() >= 6 && twelveDigits.match(text).hasMatch()) {
        for (int at = 0; at < text.size(); at += 3)
            parts << text.mid(at, 3).toInt();
        return parts;
    }
    if (dotted.match(text).hasMatch())
        return VersionParts(text);
    return std::nullopt;
}

QList<int> VersionParts(const QString& dottedVersion) {
    QList<int> parts;
    for (const QString& part : dottedVersion.split(QLatin1Char('.'))) {
        bool number = false;
        const int value = part.toInt(&number);
        parts << (number && allDigits(part) ? value : 0);
    }
    return parts;
}

int CompareVersions(const QList<int>& left, const QList<int>& right) {
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const int a = i < left.size() ? left.at(i) : 0;
        const int b = i < right.size() ? right.at(i) : 0;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

} // namespace UpdateVersion
