// Copy and paste of the calculator: the tape selection as text together with the keys that
// rebuild it (private data), and pasted text turned into keys.
#include "calculator/CalcTextKeys.h"
#include "calculator/TapeKeyCode.h"
#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "calculator/ui/TapeForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

constexpr char EndMark = char(255);

const QString OperatorCharacters = QStringLiteral("+*-/");

} // namespace

void TMainZezaVoveulatorForm::CopySelection() {
    QStringList texts;
    std::vector<TCalcState> lines;
    if (!tapeForm_->LinesToCopy(texts, lines) || lines.empty())
        return;
    // The first number from its full value: the shown text may have lost digits to the
    // display mode or carry separators the entry does not take.
    std::vector<int> keys = ValueToKeys(lines.front().LineValue, Locale());
    const int first = lines.front().KeyIndex + 1;
    const int last = lines.back().KeyIndex + 1;
    for (int position = std::max(first, 0);
         position <= last && position < static_cast<int>(keyList_.size()); ++position)
        keys.push_back(keyList_[static_cast<std::size_t>(position)]);
    if (!keys.empty() && IsOperatorKey(keys.back()))
        keys.back() = tkEqual;
    QByteArray data;
    for (const int key : keys)
        data.append(static_cast<char>(key));
    data.append(EndMark);
    auto* mime = new QMimeData;
    mime->setText(texts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    mime->setData(QString::fromLatin1(PrivateClipboardFormat), data);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TMainZezaVoveulatorForm::CopyResult() {
    QGuiApplication::clipboard()->setText(DisplayText());
}

void TMainZezaVoveulatorForm::Paste() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    const QString format = QString::fromLatin1(PrivateClipboardFormat);
    if (mime->hasFormat(format)) {
        const QByteArray data = mime->data(format);
        const qsizetype end = data.indexOf(EndMark);
        for (const char byte : data.left(end < 0 ? data.size() : end))
            ProcessKey(static_cast<unsigned char>(byte), false);
        tapeForm_->SelectLastLine();
        return;
    }
    if (!mime->hasText())
        return;
    QString text = mime->text().trimmed();
    if (!Locale().ThousandSeparator.isEmpty())
        text.remove(Locale().ThousandSeparator);
    // LF, CR LF and CR all end a line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const int where = settings_.PasteAddWhere;
    const QChar what = OperatorCharacters.at(std::clamp(settings_.PasteAddWhat, 0, 3));
    const QString kept = QStringLiteral("*+-/0123456789=E^e");
    for (QChar& c : text) {
        if (c == QLatin1Char('\r'))
            c = where == 2 ? what : QLatin1Char(' ');
        else if (!kept.contains(c) && c != Locale().DecimalSeparator)
            c = QLatin1Char(' ');
    }
    text = text.trimmed();
    if (where == 1)
        text = text.simplified().replace(QLatin1Char(' '), what);
    else
        text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return;
    for (const int key : TextToKeys(text))
        ProcessKey(key, false);
    tapeForm_->SelectLastLine();
}
