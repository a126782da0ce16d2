#pragma once

#include "platform/core/Exception.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QWidget>
#include <memory>
#include <vector>

class QPlainTextEdit;

// Raised when the trace cannot be saved to a file.
PAVILO_DECLARE_EXCEPTION(EFCreateError, pavilo::Exception)

// Screen corner of the trace window.
enum TPositions { poTopLeft, poBottomLeft, poTopRight, poBottomRight };

// The trace window component: owns a separate stay-on-top window with a plain text pane
// and appends trace lines to it while it is shown. Lines of registered coloured blocks
// (labels beginning with BLOCK, GREEN, BLUE or RED) are drawn in their block's style.
class TzrvDebugBox : public QObject {
    Q_OBJECT
public:
    explicit TzrvDebugBox(QObject* owner = nullptr);
    ~TzrvDebugBox() override;

    void Write(const QString& line);
    void Clear();
    // Saves the pane's lines as a text file while the window is shown; otherwise nothing.
    // A file that cannot be written raises EFCreateError.
    void SaveToFile(const QString& fileName);

    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    bool Populating() const { return populating_; }
    void setPopulating(bool populating) { populating_ = populating; }
    bool TimeStamp() const { return timeStamp_; }
    void setTimeStamp(bool timeStamp) { timeStamp_ = timeStamp; }
    int Width() const { return width_; }
    void setWidth(int width);
    int Height() const { return height_; }
    void setHeight(int height);
    TPositions Position() const { return position_; }
    void setPosition(TPositions position);
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

    // What the pane holds, line by line (for the screens that read the trace back).
    QStringList Lines() const;
    // The begin lines registered as coloured blocks, in registration order.
    const QStringList& RegisteredBlocks() const { return registeredOrder_; }
    // The character format the pane gave to a line (0-based); default format when none.
    QTextCharFormat LineFormat(int index) const;

    QWidget* Window() const { return window_; }
    QPlainTextEdit* Pane() const { return pane_; }

private:
    struct BlockStyle {
        QString stopKey;
        QTextCharFormat format;
    };

    QString markBlock(const QString& line);
    void appendLine(const QString& line);
    void placeWindow();

    QPointer<QWidget> window_;
    QPlainTextEdit* pane_ = nullptr;
    QString caption_ = QStringLiteral("Debug Box");
    TPositions position_ = poTopRight;
    bool visible_ = false;
    bool populating_ = true;
    bool timeStamp_ = false;
    int width_ = 320;
    int height_ = 0;
    bool paneEmpty_ = true;
    QHash<QString, BlockStyle> registered_; // start key -> style
    QStringList registeredOrder_;
    std::vector<const BlockStyle*> openBlocks_; // blocks whose stop key has not come yet
};
