/*
 * Builds and manages the start-up splash window: a frameless, always-on-top widget that stacks an
 * HTML header, a picture, a one-line status label and an HTML footer, each read from embedded
 * resources. BuildSplashWindow creates the window into the SplashDlg global, centres it and fades
 * it in. SetSplashInformation writes a status line and pumps events so that the text appears while
 * start-up work blocks the event loop. ReleaseSplashWindow hides the window, schedules its
 * deletion and empties the global. The constructor throws when the picture cannot be decoded.
 */
#include "shell/SplashForm.h"

#include "common/ResRetrieve.h"
#include "program/ProductConstants.h"
#include "trace/TraceCalls.h"

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

// Null before BuildSplashWindow and after ReleaseSplashWindow; SetSplashInformation accepts it
// while it is null.
TSplashDlg* SplashDlg = nullptr;

namespace {

// Header and footer heights set both their boxes' fixed heights and the window's total height, so
// changing them changes both.
constexpr int HeaderHeight = 60;
constexpr int FooterHeight = 40;
constexpr int BorderWidth = 2;
constexpr int FadeMilliseconds = 1000;

// The resource bytes are written into an in-memory buffer, using the installation key text. This
// function reports no failure itself; only the picture's bytes are checked, by loadFromData.
QByteArray readResource(const QString& name) {
    QBuffer buffer;
    // The buffer must be open for writing before GetStream can fill it.
    buffer.open(QIODevice::ReadWrite);
    TResRetrieve::GetStream(buffer, name, TResRetrieve::InstallationKeyText());
    return buffer.data();
}

QTextEdit* richTextBox(QWidget* parent, const char* name, int height) {
    auto* box = new QTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    // Disabled boxes take no focus or clicks. Their text would be drawn in the greyed disabled
    // colour, which is why the palettes below replace that colour.
    box->setEnabled(false);
    box->setFrameShape(QFrame::NoFrame);
    box->setFixedHeight(height);
    // With a fixed height and no scroll bars, text longer than the box is clipped.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

} // namespace

TSplashDlg::TSplashDlg(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashDlg"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // 0 stands for no constraint.
    if (SplashMaxHeight > 0)
        setMaximumHeight(SplashMaxHeight);
    if (SplashMaxWidth > 0)
        setMaximumWidth(SplashMaxWidth);

    RichEdit_Header = richTextBox(this, "RichEdit_Header", HeaderHeight);
    QPalette header = RichEdit_Header->palette();
    // Copies the active text colour into the disabled group, so the header reads as normal text
    // even though the box is disabled.
    header.setColor(QPalette::Disabled, QPalette::Text,
                    header.color(QPalette::Active, QPalette::Text));
    RichEdit_Header->setPalette(header);
    RichEdit_Header->setHtml(QString::fromUtf8(readResource(QStringLiteral("AppSplashHeader"))));

    // The throw happens before SplashDlg is set, so the global stays null when construction fails.
    if (!picture_.loadFromData(readResource(QStringLiteral("AppBitmapImage"))))
        throw pavilo::Exception(QStringLiteral("The splash picture cannot be read"),
                                QStringLiteral("EInvalidGraphic"));
    fcImageForm1 = new QLabel(this);
    fcImageForm1->setObjectName(QStringLiteral("fcImageForm1"));
    fcImageForm1->setPixmap(picture_);
    // The label is fixed to the picture's size, so the layout neither stretches nor shrinks the
    // picture.
    fcImageForm1->setFixedSize(picture_.size());

    Label_AppSplashInformation = new QLabel(QStringLiteral("  Loading..."), this);
    Label_AppSplashInformation->setObjectName(QStringLiteral("Label_AppSplashInformation"));
    Label_AppSplashInformation->setFont(QFont(QStringLiteral("Arial"), 9));

    RichEdit_Footer = richTextBox(this, "RichEdit_Footer", FooterHeight);
    RichEdit_Footer->setFont(QFont(QStringLiteral("Arial"), 9));
    QPalette footer = RichEdit_Footer->palette();
    // The footer's disabled text gets a fixed colour instead of the greyed one.
    footer.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 128));
    RichEdit_Footer->setPalette(footer);
    RichEdit_Footer->setHtml(QString::fromUtf8(readResource(QStringLiteral("AppSplashFooter"))));
    RichEdit_Footer->setFrameShape(QFrame::StyledPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    layout->setSpacing(0);
    layout->addWidget(RichEdit_Header);
    layout->addWidget(fcImageForm1);
    layout->addWidget(Label_AppSplashInformation);
    layout->addWidget(RichEdit_Footer);

    // The picture decides the size, not a design size.
    const int infoHeight = Label_AppSplashInformation->sizeHint().height();
    Label_AppSplashInformation->setFixedHeight(infoHeight);
    // The size follows the picture and the margins: for a 400x300 picture and a 16-pixel status
    // line, the width is 400+2*2=404 and the height is 300+60+16+40+2*2=420.
    setFixedSize(picture_.width() + 2 * BorderWidth,
                 picture_.height() + HeaderHeight + infoHeight + FooterHeight + 2 * BorderWidth);
}

// The trace line is written before the null test, so the text reaches the trace even when no
// splash window exists. repaint and processEvents make the new text visible while the caller keeps
// the event loop blocked.
void TSplashDlg::SetSplashInformation(TSplashDlg* splash, const QString& text) {
    Trace::Write(QStringLiteral("*************** Splash Information = ") + text);
    if (!splash)
        return;
    splash->Label_AppSplashInformation->setText(QStringLiteral("  ") + text);
    splash->repaint();
    QCoreApplication::processEvents();
}

void BuildSplashWindow() {
    auto* splash = new TSplashDlg();
    // Closing the window does not delete it; only ReleaseSplashWindow's deleteLater does, which
    // keeps SplashDlg from pointing at a deleted window.
    splash->setAttribute(Qt::WA_DeleteOnClose, false);
    SplashDlg = splash;
    // With no primary screen, centring is skipped and the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = splash->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        splash->move(frame.topLeft());
    }
    // The window is shown fully transparent first, so it never flashes at full opacity before the
    // fade begins.
    splash->setWindowOpacity(0.0);
    splash->show();
    // The animation is parented to the splash window and deletes itself when it stops. It advances
    // only while events are processed, for example through SetSplashInformation.
    auto* fade = new QPropertyAnimation(splash, "windowOpacity", splash);
    fade->setDuration(FadeMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    // Paints at once, because start-up code may not return to the event loop for a while.
    splash->repaint();
}

void ReleaseSplashWindow() {
    // The global is emptied at once, so a second call does nothing and later SetSplashInformation
    // calls only write to the trace.
    if (SplashDlg) {
        SplashDlg->hide();
        SplashDlg->deleteLater();
        SplashDlg = nullptr;
    }
}
