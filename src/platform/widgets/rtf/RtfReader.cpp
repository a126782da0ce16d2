/*
 * Parses RTF into a QTextDocument in a single forward pass over the text. Parser::run scans
 * characters, saving a copy of GroupState on '{' and restoring it on '}', and hands control words
 * to controlWord, which changes the current state, fills the font or colour table, or emits text.
 * Text goes through addText, which collects characters with equal CharState into one run and
 * writes each run through the document cursor with its format. \'hh bytes wait in a buffer until a
 * boundary, then are decoded in their code page. readRtf falls back to plain text whenever the
 * parse fails or no \rtf word is seen.
 */
#include "platform/widgets/rtf/RtfReader.h"

#include "platform/widgets/rtf/RtfCodePage.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace pavilo::rtf {

namespace {

// Deeper nesting than any editor writes means the text is damaged or hostile.
constexpr int MaxGroupDepth = 512;

// Where the current group's content goes. Skip swallows everything, nested groups included,
// because each inner group starts from a copy of this state.
enum class Destination { Text, FontTable, ColorTable, Skip };

// Character attributes in RTF units. The defaulted == compares every field, and addText starts a
// new run whenever the state differs from the run's.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = -1; // -1: the default font (\deff)
    // Half-points, as \fs gives them: 24 is 12 points.
    int halfPoints = 24;
    int color = 0; // 0: automatic

    bool operator==(const CharState&) const = default;
};

// All that a '{' saves and the matching '}' restores. The font table, colour table and code page
// live in the Parser instead, so they outlast the group that defined them.
struct GroupState {
    CharState chars;
    Qt::Alignment alignment = Qt::AlignLeft;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
    Destination destination = Destination::Text;
};

// One font table entry, keyed in the Parser by its \f number.
struct FontEntry {
    QString name;
    int charset = 0;
};

// Destinations whose content is not document text.
const QSet<QString>& skippedDestinations() {
    // Built on first call. It is consulted only for the first word of a group or a word after \*.
    static const QSet<QString> names = {
        QStringLiteral("stylesheet"),
        QStringLiteral("info"),
        QStringLiteral("pict"),
        QStringLiteral("object"),
        QStringLiteral("header"),
        QStringLiteral("headerl"),
        QStringLiteral("headerr"),
        QStringLiteral("headerf"),
        QStringLiteral("footer"),
        QStringLiteral("footerl"),
        QStringLiteral("footerr"),
        QStringLiteral("footerf"),
        QStringLiteral("footnote"),
        QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"),
        QStringLiteral("revtbl"),
        QStringLiteral("rsidtbl"),
        QStringLiteral("generator"),
        QStringLiteral("xmlnstbl"),
        QStringLiteral("themedata"),
        QStringLiteral("colorschememapping"),
        QStringLiteral("latentstyles"),
        QStringLiteral("datastore"),
        QStringLiteral("filetbl"),
        QStringLiteral("fldinst"),
        QStringLiteral("annotation"),
        QStringLiteral("atnid"),
        QStringLiteral("author"),
        QStringLiteral("operator"),
        QStringLiteral("title"),
        QStringLiteral("subject"),
        QStringLiteral("keywords"),
        QStringLiteral("comment"),
        QStringLiteral("doccomm"),
        QStringLiteral("nonshppict"),
        QStringLiteral("shp"),
        QStringLiteral("shpinst"),
        QStringLiteral("bkmkstart"),
        QStringLiteral("bkmkend"),
        QStringLiteral("pgdsctbl"),
        QStringLiteral("mmathPr"),
    };
    return names;
}

bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Returns -1 for a character that is not a hex digit, which makes readControl drop the whole \'
// escape.
int hexValue(QChar c) {
    if (isAsciiDigit(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// One Parser reads one text. pos_ only moves forward, and the cursor appends to the end of the
// document it was given.
class Parser {
public:
    Parser(QStringView text, QTextDocument& document) : text_(text), cursor_(&document) {}

    // Returns true only when the outer group closes and nothing but padding follows. A missing
    // header is checked separately through sawHeader.
    bool run() {
        while (pos_ < text_.size()) {
            const QChar c = text_[pos_];
            if (c == QLatin1Char('{')) {
                ++pos_;
                // A brace ends any pending byte run, so bytes on either side of a group boundary
                // are decoded separately, each in its own code page.
                flushBytes();
                // The check comes before the push, so at MaxGroupDepth open groups the next '{'
                // fails the parse.
                if (static_cast<int>(stack_.size()) >= MaxGroupDepth)
                    return false;
                stack_.push_back(state_);
                // Lets the first control word of the new group be read as a destination name.
                groupStart_ = true;
                ignorableNext_ = false;
                skip_ = 0;
                continue;
            }
            if (c == QLatin1Char('}')) {
                ++pos_;
                flushBytes();
                // A font entry without its closing ';' is still stored when its group ends.
                if (state_.destination == Destination::FontTable)
                    finishFontEntryIfOpen();
                // A '}' with no open group fails the parse.
                if (stack_.empty())
                    return false;
                state_ = stack_.back();
                stack_.pop_back();
                groupStart_ = false;
                skip_ = 0;
                // Closing the outer group ends the parse, even if more RTF follows, which then
                // fails the padding check.
                if (stack_.empty()) {
                    finishDocument();
                    return onlyPaddingFollows();
                }
                continue;
            }
            if (c == QLatin1Char('\\')) {
                ++pos_;
                readControl();
                continue;
            }
            ++pos_;
            // Raw line breaks are layout of the file, not text; paragraphs come only from \par and
            // its equivalents.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            // Pending \'hh bytes come before this character in the text, so they are written
            // first.
            flushBytes();
            groupStart_ = false;
            if (consumeSkipped())
                continue;
            addText(QString(c));
        }
        return false; // the outer group never closed
    }

    bool sawHeader() const { return sawHeader_; }

private:
    // After the outer group only white space and NULs (which some writers append) may come.
    bool onlyPaddingFollows() const {
        for (qsizetype i = pos_; i < text_.size(); ++i)
            if (!text_[i].isSpace() && text_[i] != QChar(0))
                return false;
        return true;
    }

    // Handles what follows a backslash: a control word with an optional signed number, a \'hh
    // byte, or a control symbol. A backslash at the very end of the text is ignored.
    void readControl() {
        if (pos_ >= text_.size())
            return;
        const QChar c = text_[pos_];
        if (isAsciiLetter(c)) {
            const qsizetype start = pos_;
            // A control word is at most 32 letters long; any further letters are then read as
            // ordinary text.
            while (pos_ < text_.size() && isAsciiLetter(text_[pos_]) && pos_ - start < 32)
                ++pos_;
            const QString word = text_.mid(start, pos_ - start).toString();
            bool hasParam = false;
            int param = 0;
            bool negative = false;
            // A '-' is a sign only when a digit follows it, so "\f-" has no parameter.
            if (pos_ < text_.size() && text_[pos_] == QLatin1Char('-') && pos_ + 1 < text_.size() &&
                isAsciiDigit(text_[pos_ + 1])) {
                negative = true;
                ++pos_;
            }
            qint64 value = 0;
            while (pos_ < text_.size() && isAsciiDigit(text_[pos_])) {
                hasParam = true;
                // Once the value reaches 100000000 further digits are read but not added. At most
                // nine digits count, so the value stays within int.
                if (value < 100000000)
                    value = value * 10 + (text_[pos_].unicode() - '0');
                ++pos_;
            }
            param = static_cast<int>(negative ? -value : value);
            // One space after a control word is its delimiter, not text.
            if (pos_ < text_.size() && text_[pos_] == QLatin1Char(' '))
                ++pos_;
            // \bin is the only control word that leaves a pending byte run open.
            if (word != QLatin1String("bin"))
                flushBytes();
            controlWord(word, hasParam, param);
            return;
        }
        ++pos_;
        if (c == QLatin1Char('\'')) {
            const int high = pos_ < text_.size() ? hexValue(text_[pos_]) : -1;
            const int low = pos_ + 1 < text_.size() ? hexValue(text_[pos_ + 1]) : -1;
            if (high < 0 || low < 0)
                return;
            pos_ += 2;
            groupStart_ = false;
            if (consumeSkipped())
                return;
            addByte(static_cast<char>(high * 16 + low));
            return;
        }
        flushBytes();
        // \* marks the next destination as ignorable. controlWord then skips the group unless it
        // knows the word.
        if (c == QLatin1Char('*')) {
            ignorableNext_ = true;
            return;
        }
        groupStart_ = false;
        // A backslash followed by a line break is a paragraph break.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            paragraph();
            return;
        }
        if (consumeSkipped())
            return;
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            addText(QString(c));
        else if (c == QLatin1Char('~'))
            addText(QString(QChar(0x00a0)));
        else if (c == QLatin1Char('_'))
            addText(QString(QChar(0x2011)));
        // \- (optional hyphen), \| and \: carry no text
    }

    // Reads and clears the group-start and \* flags first, so they apply only to this one word.
    void controlWord(const QString& word, bool hasParam, int param) {
        const bool atGroupStart = groupStart_;
        const bool ignorable = ignorableNext_;
        groupStart_ = false;
        ignorableNext_ = false;

        if (state_.destination == Destination::Skip)
            return;
        // A destination is recognised only as the first word of a group or after \*. The tables
        // get their own destinations, and listed names and any other \* word are skipped. \fldrslt
        // is exempt, so a field's displayed result stays in the text while its \fldinst is
        // dropped.
        if (atGroupStart || ignorable) {
            if (word == QLatin1String("fonttbl")) {
                state_.destination = Destination::FontTable;
                return;
            }
            if (word == QLatin1String("colortbl")) {
                state_.destination = Destination::ColorTable;
                colorOpen_ = false;
                return;
            }
            if (skippedDestinations().contains(word) || ignorable) {
                if (word != QLatin1String("fldrslt")) {
                    state_.destination = Destination::Skip;
                    return;
                }
            }
        }
        // \rtf anywhere sets the header flag that readRtf requires.
        if (word == QLatin1String("rtf")) {
            sawHeader_ = true;
            return;
        }
        if (word == QLatin1String("u")) {
            if (!hasParam)
                return;
            const int code = param < 0 ? param + 65536 : param;
            if (!consumeSkipped())
                addText(QString(QChar(static_cast<char16_t>(code & 0xffff))));
            skip_ = state_.unicodeSkip;
            return;
        }
        // Any other word within a fallback counts as one fallback character and has no effect.
        if (consumeSkippedWord())
            return;

        switch (state_.destination) {
        case Destination::FontTable:
            fontTableWord(word, param);
            return;
        case Destination::ColorTable:
            colorTableWord(word, param);
            return;
        default:
            break;
        }

        CharState& ch = state_.chars;
        // A word without a number, or with a nonzero one, switches an attribute on: \b and \b1 set
        // bold, \b0 clears it.
        const bool on = !hasParam || param != 0;
        // Table rows become paragraphs and cells become tabs, so table text survives flattened.
        if (word == QLatin1String("par") || word == QLatin1String("row")) {
            paragraph();
        } else if (word == QLatin1String("line")) {
            addText(QString(QChar(QChar::LineSeparator)));
        } else if (word == QLatin1String("tab") || word == QLatin1String("cell")) {
            addText(QStringLiteral("\t"));
        } else if (word == QLatin1String("b")) {
            ch.bold = on;
        } else if (word == QLatin1String("i")) {
            ch.italic = on;
        } else if (word == QLatin1String("ulnone")) {
            ch.underline = false;
        } else if (word.startsWith(QLatin1String("ul")) && word != QLatin1String("ulc")) {
            ch.underline = on;
        } else if (word == QLatin1String("plain")) {
            // \plain resets all character attributes, so the font goes back to the \deff font and
            // the size back to 12 points.
            ch = CharState();
        } else if (word == QLatin1String("f")) {
            ch.font = param;
        } else if (word == QLatin1String("fs")) {
            // A zero or negative size is ignored.
            if (param > 0)
                ch.halfPoints = param;
        } else if (word == QLatin1String("cf")) {
            ch.color = param;
        } else if (word == QLatin1String("pard")) {
            state_.alignment = Qt::AlignLeft;
        } else if (word == QLatin1String("ql")) {
            state_.alignment = Qt::AlignLeft;
        } else if (word == QLatin1String("qc")) {
            state_.alignment = Qt::AlignHCenter;
        } else if (word == QLatin1String("qr")) {
            state_.alignment = Qt::AlignRight;
        } else if (word == QLatin1String("qj")) {
            state_.alignment = Qt::AlignJustify;
        } else if (word == QLatin1String("uc")) {
            state_.unicodeSkip = std::max(0, param);
        } else if (word == QLatin1String("deff")) {
            defaultFont_ = param;
        } else if (word == QLatin1String("ansicpg")) {
            // \ansicpg sets the page for every font whose charset names none. A zero or negative
            // value is ignored.
            if (param > 0)
                documentCodePage_ = param;
        } else if (word == QLatin1String("emdash")) {
            addText(QString(QChar(0x2014)));
        } else if (word == QLatin1String("endash")) {
            addText(QString(QChar(0x2013)));
        } else if (word == QLatin1String("bullet")) {
            addText(QString(QChar(0x2022)));
        } else if (word == QLatin1String("lquote")) {
            addText(QString(QChar(0x2018)));
        } else if (word == QLatin1String("rquote")) {
            addText(QString(QChar(0x2019)));
        } else if (word == QLatin1String("ldblquote")) {
            addText(QString(QChar(0x201c)));
        } else if (word == QLatin1String("rdblquote")) {
            addText(QString(QChar(0x201d)));
        }
    }

    // Each \f inside the table closes the previous entry and opens a new one. addText then
    // collects the name up to the next ';'.
    void fontTableWord(const QString& word, int param) {
        if (word == QLatin1String("f")) {
            finishFontEntryIfOpen();
            fontNumber_ = param;
            fontName_.clear();
            fontCharset_ = 0;
            fontOpen_ = true;
        } else if (word == QLatin1String("fcharset")) {
            fontCharset_ = param;
        }
    }

    void colorTableWord(const QString& word, int param) {
        // Components are clamped to 0..255; any other word leaves the pending entry untouched.
        const int v = std::clamp(param, 0, 255);
        if (word == QLatin1String("red"))
            pendingColor_.setRed(v);
        else if (word == QLatin1String("green"))
            pendingColor_.setGreen(v);
        else if (word == QLatin1String("blue"))
            pendingColor_.setBlue(v);
        else
            return;
        // Marks that the entry has at least one component. Without one, the next ';' records an
        // invalid colour, which means automatic.
        colorOpen_ = true;
    }

    // Fallback characters after \uN are dropped; true when this one was.
    bool consumeSkipped() {
        if (skip_ <= 0)
            return false;
        --skip_;
        return true;
    }
    // A control word inside the fallback counts as one fallback character.
    bool consumeSkippedWord() { return consumeSkipped(); }

    // Bytes read under different code pages are never decoded together: a font change in the
    // middle of a byte run flushes the earlier bytes first.
    void addByte(char byte) {
        if (state_.destination == Destination::Skip)
            return;
        const int page = currentCodePage();
        if (!bytes_.isEmpty() && page != bytesCodePage_)
            flushBytes();
        bytesCodePage_ = page;
        bytes_.append(byte);
    }

    // Decoded text goes through addText like any other text, so it lands in the font table, the
    // colour table or the document according to the destination.
    void flushBytes() {
        if (bytes_.isEmpty())
            return;
        const QString decoded = decodeCodePage(bytes_, bytesCodePage_);
        bytes_.clear();
        addText(decoded);
    }

    // Inside the font table the page comes from the charset of the entry being read, so a font
    // name written in a non-Latin page decodes correctly. In text it comes from the current font's
    // charset, falling back to \deff's font and then to \ansicpg, which defaults to 1252.
    int currentCodePage() const {
        if (state_.destination == Destination::FontTable)
            return codePageOfCharset(fontCharset_) ? codePageOfCharset(fontCharset_)
                                                   : documentCodePage_;
        const int font = state_.chars.font >= 0 ? state_.chars.font : defaultFont_;
        const auto it = fonts_.constFind(font);
        if (it != fonts_.constEnd() && it->charset != 0 && codePageOfCharset(it->charset))
            return codePageOfCharset(it->charset);
        return documentCodePage_;
    }

    // Routes text by destination: font names, colour separators, or runs of document text. Skipped
    // text is dropped.
    void addText(const QString& text) {
        switch (state_.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            for (const QChar c : text) {
                // A ';' ends a font entry; text outside an open entry is dropped.
                if (c == QLatin1Char(';'))
                    finishFontEntryIfOpen();
                else if (fontOpen_)
                    fontName_.append(c);
            }
            return;
        case Destination::ColorTable:
            for (const QChar c : text) {
                if (c == QLatin1Char(';')) {
                    // Each ';' appends one entry, so vector indices match \cfN numbers. The usual
                    // leading empty entry becomes an invalid QColor at index 0, which means
                    // automatic.
                    colors_.push_back(colorOpen_ ? pendingColor_ : QColor());
                    pendingColor_ = QColor(0, 0, 0);
                    colorOpen_ = false;
                }
            }
            return;
        case Destination::Text:
            break;
        }
        // A change of character state flushes the earlier text with its own format, so each run
        // becomes one insertText call.
        if (!runText_.isEmpty() && !(runState_ == state_.chars))
            flushRun();
        if (runText_.isEmpty())
            runState_ = state_.chars;
        runText_.append(text);
    }

    void finishFontEntryIfOpen() {
        if (!fontOpen_)
            return;
        // A repeated font number replaces the earlier entry.
        fonts_.insert(fontNumber_, FontEntry{fontName_.trimmed(), fontCharset_});
        fontOpen_ = false;
    }

    // An unset font falls back to \deff, and a missing or nameless entry leaves the family unset.
    // Colour 0, an out-of-range index or an invalid entry leaves the foreground unset. For
    // example, \fs21 gives 10.5 points.
    QTextCharFormat charFormat(const CharState& ch) const {
        QTextCharFormat format;
        format.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(ch.italic);
        format.setFontUnderline(ch.underline);
        const int font = ch.font >= 0 ? ch.font : defaultFont_;
        const auto it = fonts_.constFind(font);
        if (it != fonts_.constEnd() && !it->name.isEmpty())
            format.setFontFamilies(QStringList{it->name});
        format.setFontPointSize(ch.halfPoints / 2.0);
        if (ch.color > 0 && ch.color < static_cast<int>(colors_.size()) &&
            colors_[static_cast<size_t>(ch.color)].isValid())
            format.setForeground(colors_[static_cast<size_t>(ch.color)]);
        return format;
    }

    void startPendingBlock() {
        if (!pendingBreak_)
            return;
        pendingBreak_ = false;
        // The new block is inserted only when more content follows. Without this, the last \par
        // would leave an empty trailing paragraph.
        cursor_.insertBlock();
    }

    void flushRun() {
        if (runText_.isEmpty())
            return;
        startPendingBlock();
        cursor_.insertText(runText_, charFormat(runState_));
        runText_.clear();
        wroteAny_ = true;
    }

    // Sets alignment on the block the cursor is in. paragraph calls it before the break, so a
    // paragraph takes the alignment in force at its \par.
    void applyBlockFormat() {
        QTextBlockFormat format = cursor_.blockFormat();
        format.setAlignment(state_.alignment);
        cursor_.setBlockFormat(format);
    }

    // Outside document text, for example in a table destination, a \par does nothing. Otherwise
    // the current paragraph is completed and aligned now, and the next one is opened lazily.
    void paragraph() {
        if (state_.destination != Destination::Text)
            return;
        flushRun();
        startPendingBlock();
        applyBlockFormat();
        pendingBreak_ = true;
        wroteAny_ = true;
    }

    // Text after the last \par has no \par to align it, so it is aligned here. When the text ended
    // with a \par, that paragraph was already aligned.
    void finishDocument() {
        flushRun();
        if (!pendingBreak_ && wroteAny_)
            applyBlockFormat();
    }

    QStringView text_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    std::vector<GroupState> stack_;
    GroupState state_;
    // Set by '{' and cleared by the next token, so that only a group's first word can name a
    // destination.
    bool groupStart_ = false;
    // Set by \* and consumed by the very next control word.
    bool ignorableNext_ = false;
    bool sawHeader_ = false;
    int skip_ = 0;

    // Font used when CharState::font is -1; \deff sets it.
    int defaultFont_ = 0;
    int documentCodePage_ = 1252;
    QHash<int, FontEntry> fonts_;
    bool fontOpen_ = false;
    int fontNumber_ = 0;
    int fontCharset_ = 0;
    QString fontName_;

    std::vector<QColor> colors_;
    QColor pendingColor_{0, 0, 0};
    bool colorOpen_ = false;

    // Undecoded \'hh bytes, together with the code page they were read under.
    QByteArray bytes_;
    int bytesCodePage_ = 1252;

    QString runText_;
    CharState runState_;
    // A paragraph has ended but its successor block is not inserted yet.
    bool pendingBreak_ = false;
    // Distinguishes an empty document, which gets no alignment, from one with content.
    bool wroteAny_ = false;
};

} // namespace

// Checks only the prefix; whether the RTF is well formed is left to readRtf.
bool isRtf(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.mid(i).startsWith(QLatin1String("{\\rtf"));
}

bool readRtf(QStringView rtf, QTextDocument& document) {
    document.clear();
    bool ok = false;
    if (isRtf(rtf)) {
        qsizetype start = 0;
        while (start < rtf.size() && rtf[start].isSpace())
            ++start;
        // The parser starts at the '{', so the outer group is its first character and leading
        // white space is never treated as text.
        Parser parser(rtf.mid(start), document);
        // Both a balanced parse and a \rtf word are required.
        ok = parser.run() && parser.sawHeader();
    }
    // On failure, whatever the parser already inserted is cleared and the whole text is shown as
    // plain text.
    if (!ok) {
        document.clear();
        document.setPlainText(rtf.toString());
    }
    // Loading never counts as an edit.
    document.setModified(false);
    return ok;
}

// Text that is not RTF skips the parser and loads as plain text.
void loadRichOrPlainText(QStringView text, QTextDocument& document) {
    if (isRtf(text)) {
        readRtf(text, document);
        return;
    }
    document.clear();
    document.setPlainText(text.toString());
    document.setModified(false);
}

} // namespace pavilo::rtf
