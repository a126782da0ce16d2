/*
 * Implements the trace window: a parentless, stay-on-top window whose read-only, unwrapped pane
 * gets one text block per trace line. Write either prefixes a clock stamp or passes the line
 * through markBlock, which strips a colour word from a begin or end line and registers a new begin
 * line with its end line as a coloured block. appendLine then opens a block when its begin line
 * arrives, styles each line with the innermost open block's format and closes the block on its end
 * line. The size, corner and caption setters re-place the window within the screen's available
 * area.
 */
#include "trace/ZrvDebugBox.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextStream>
#include <QTime>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace {

const QString kBegin = QStringLiteral("BEG    ");
const QString kEnd = QStringLiteral("END    ");
// Both begin and end labels are cut to this length, so an overlong label still pairs with its end
// line.
constexpr int kMaxBlockLabel = 255;

struct ColourWord {
    QString word;
    QTextCharFormat format;
};

// The block words in the order they are looked for, with the style of their lines.
const std::vector<ColourWord>& colourWords() {
    // Order matters: markBlock takes the first word found in this order.
    static const std::vector<ColourWord> words = [] {
        QTextCharFormat block;
        block.setFontUnderline(true);
        QTextCharFormat green;
        green.setForeground(QColor(0x00, 0x80, 0x00));
        QTextCharFormat blue;
        blue.setForeground(QColor(0x00, 0x00, 0xFF));
        QTextCharFormat red;
        red.setForeground(QColor(0xFF, 0x00, 0x00));
        return std::vector<ColourWord>{{QStringLiteral("BLOCK"), block},
                                       {QStringLiteral("GREEN"), green},
                                       {QStringLiteral("BLUE"), blue},
                                       {QStringLiteral("RED"), red}};
    }();
    return words;
}

// The screen's area that windows may take (without the desktop's panels).
QRect screenRect() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    // Without a primary screen a fixed area is assumed, so placement still has numbers to work
    // with.
    return QRect(0, 0, 1024, 768);
}

} // namespace

// The default height is the whole available screen height; placeWindow clamps it to fit.
TzrvDebugBox::TzrvDebugBox(QObject* owner) : QObject(owner), height_(screenRect().height()) {
    // The window has no parent: it is a top-level window of its own, freed with the component.
    auto* window =
        new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    window->setObjectName(QStringLiteral("DebugBoxWindow"));
    // The run ends when the main window closes, whether or not the trace window is open.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowTitle(caption_);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    pane_ = new QPlainTextEdit(window);
    pane_->setObjectName(QStringLiteral("DebugBoxPane"));
    pane_->setReadOnly(true);
    pane_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(7);
    pane_->setFont(font);
    layout->addWidget(pane_);
    window_ = window;
}

TzrvDebugBox::~TzrvDebugBox() {
    delete window_.data();
}

void TzrvDebugBox::Write(const QString& line) {
    // Lines are dropped, not buffered, while the window is hidden or population is off.
    if (!visible_ || !populating_)
        return;
    // Stamped lines skip markBlock, so their colour words stay in the text and they open no block.
    if (timeStamp_) {
        const QTime now = QTime::currentTime();
        appendLine(QString::asprintf("%2.2d:%2.2d:%2.2d:%3.3d - ", now.hour(), now.minute(),
                                     now.second(), now.msec()) +
                   line);
        return;
    }
    appendLine(markBlock(line));
}

// Rewrites a block's begin or end line without its colour word and registers a new block.
QString TzrvDebugBox::markBlock(const QString& line) {
    QString written = line;
    for (const ColourWord& colour : colourWords()) {
        const QString marker = kBegin + colour.word;
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        // Example: "BEG    GREENLoad" gives rest "Load", is written as "BEG    Load" and registers
        // the stop key "END    Load".
        const QString rest = line.mid(at + marker.size(), kMaxBlockLabel);
        written = kBegin + rest;
        // A begin line seen again keeps its first style; only new keys are registered.
        if (!registered_.contains(written)) {
            registered_.insert(written, BlockStyle{kEnd + rest, colour.format});
            registeredOrder_.append(written);
            pane_->viewport()->update();
            // Lets the pane repaint at once, which also runs any other pending events.
            QCoreApplication::processEvents();
        }
        break;
    }
    // The end marker is looked for in the original line, and the end line is written in the form
    // the stop key expects.
    for (const ColourWord& colour : colourWords()) {
        const QString marker = kEnd + colour.word;
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        written = kEnd + line.mid(at + marker.size(), kMaxBlockLabel);
        break;
    }
    return written;
}

void TzrvDebugBox::appendLine(const QString& line) {
    const auto started = registered_.constFind(line);
    // Each registered begin line pushes its style, so blocks nest and the innermost one colours
    // the lines.
    if (started != registered_.constEnd())
        openBlocks_.push_back(&started.value());

    QTextCharFormat format;
    if (!openBlocks_.empty())
        format = openBlocks_.back()->format;

    QTextCursor cursor(pane_->document());
    cursor.movePosition(QTextCursor::End);
    // The first line fills the document's empty first block, so block numbers match line numbers
    // for LineFormat.
    if (!paneEmpty_)
        cursor.insertBlock();
    cursor.insertText(line, format);
    paneEmpty_ = false;

    // The end line is drawn in its block's style before the block closes; the line after it
    // returns to the outer style.
    if (!openBlocks_.empty() && openBlocks_.back()->stopKey == line)
        openBlocks_.pop_back();
}

void TzrvDebugBox::Clear() {
    pane_->clear();
    // Registrations are kept, so a known begin line written after Clear is coloured again.
    paneEmpty_ = true;
    openBlocks_.clear();
}

void TzrvDebugBox::SaveToFile(const QString& fileName) {
    if (!visible_)
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    QTextStream out(&file);
    for (const QString& line : Lines())
        out << line << '\n';
    out.flush();
    // Write errors show up only once the stream is flushed.
    if (file.error() != QFile::NoError)
        throw EFCreateError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

QStringList TzrvDebugBox::Lines() const {
    // Without this check, split would give one empty string for an empty pane.
    if (paneEmpty_)
        return {};
    return pane_->document()->toPlainText().split(QLatin1Char('\n'));
}

QTextCharFormat TzrvDebugBox::LineFormat(int index) const {
    const QTextBlock block = pane_->document()->findBlockByNumber(index);
    // A block's length counts its separator, so a length of 1 is an empty line with no character.
    if (!block.isValid() || block.length() <= 1)
        return {};
    // The format of the block's first character.
    QTextCursor cursor(block);
    // A cursor reports the format of the character before it, so it steps past the first one.
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat();
}

void TzrvDebugBox::setVisible(bool visible) {
    visible_ = visible;
    if (!window_)
        return;
    // A call with false leaves the window hidden; a call with true places it before showing.
    window_->hide();
    if (visible) {
        placeWindow();
        window_->show();
    }
}

void TzrvDebugBox::setWidth(int width) {
    width_ = width;
    placeWindow();
}

void TzrvDebugBox::setHeight(int height) {
    height_ = height;
    placeWindow();
}

void TzrvDebugBox::setPosition(TPositions position) {
    position_ = position;
    placeWindow();
}

void TzrvDebugBox::setCaption(const QString& caption) {
    caption_ = caption;
    if (window_)
        window_->setWindowTitle(caption);
}

void TzrvDebugBox::placeWindow() {
    if (!window_)
        return;
    const QRect screen = screenRect();
    // The window keeps within the screen's available area, whatever size is asked for; the
    // frame the desktop adds counts.
    const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
    // Example: with 1040 available pixels and a 40-pixel frame, a height of 1100 is cut to 1000.
    window_->resize(std::min(width_, screen.width() - frame.width()),
                    std::min(height_, screen.height() - frame.height()));
    // The outer size is read again after resizing, so the corner arithmetic includes the frame.
    const int w = window_->frameGeometry().width();
    const int h = window_->frameGeometry().height();
    switch (position_) {
    case poTopLeft:
        window_->move(screen.left(), screen.top());
        break;
    case poBottomLeft:
        window_->move(screen.left(), screen.top() + screen.height() - h);
        break;
    case poTopRight:
        window_->move(screen.left() + screen.width() - w, screen.top());
        break;
    case poBottomRight:
        window_->move(screen.left() + screen.width() - w, screen.top() + screen.height() - h);
        break;
    }
}
