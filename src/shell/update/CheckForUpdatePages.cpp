/*
 * Builds the update wizard's page frames. A common base lays out a rich-text heading, a plain red
 * error line and a footing, and a progress subclass adds a captioned bar. Each concrete page only
 * passes its class name, heading and footing to these constructors; the heading keeps its "%s"
 * until WriteHeading puts the product name in. Layout is redone on each resize through the virtual
 * FrameResize, and RegisterCheckForUpdatePages makes the six concrete classes creatable by name.
 */
#include "shell/update/CheckForUpdatePages.h"

#include "common/FrameClassRegistry.h"
#include "trace/TraceCalls.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// Shared footing pattern where %1 takes the rest of the sentence, e.g. "Click <b>Next</b> to see
// available updates.".
const QString NextInBold = QStringLiteral("Click <b>Next</b> to %1");

// Labels made here wrap, read their text as rich text and sit at the top left; the error label
// switches to plain text afterwards.
QLabel* textLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TFrame_CheckForUpdate_Page::TFrame_CheckForUpdate_Page(QWidget* parent, const char* className,
                                                       QString heading, const QString& footing)
    : QFrame(parent), heading_(std::move(heading)) {
    // Kept as a property because FrameResize writes it to the trace, so each page names its own
    // class there.
    setProperty("ClassName", QString::fromLatin1(className));
    Label_Heading = textLabel(this, "Label_Heading");
    Label_Footing = textLabel(this, "Label_Footing");
    Label_Footing->setText(footing);
    Label_Error = textLabel(this, "Label_Error");
    // Plain text so that a message holding < or & is shown as written, not read as markup.
    Label_Error->setTextFormat(Qt::PlainText);
    QPalette red = Label_Error->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    Label_Error->setPalette(red);
    // Hidden and empty until ShowError fills it.
    Label_Error->setVisible(false);
}

void TFrame_CheckForUpdate_Page::WriteHeading(const QString& productTitle) {
    QString text = heading_;
    // Every "%s" is replaced. Example: "%s is searching for updates." with product title P gives
    // "P is searching for updates.".
    text.replace(QStringLiteral("%s"), productTitle);
    Label_Heading->setText(text);
}

void TFrame_CheckForUpdate_Page::ShowError(const QString& message) {
    Label_Error->setText(message);
    Label_Error->setVisible(true);
    // Laid out at once, so the newly visible label gets its place even without a resize.
    FrameResize();
}

void TFrame_CheckForUpdate_Page::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The base handler runs first, so width() and height() already hold the new size.
    FrameResize();
}

void TFrame_CheckForUpdate_Page::FrameResize() {
    Trace::Enter(property("ClassName").toString() + QStringLiteral(".FrameResize"));
    const int w = width();
    // Fixed bands: heading 0 to 110, error 150 to 210, footing the last 40 pixels. Example: a page
    // 300 pixels high puts the footing at y 260.
    Label_Heading->setGeometry(0, 0, w, 110);
    Label_Error->setGeometry(0, 150, w, 60);
    Label_Footing->setGeometry(0, height() - 40, w, 40);
    Trace::Leave();
}

TFrame_CheckForUpdate_ProgressPage::TFrame_CheckForUpdate_ProgressPage(QWidget* parent,
                                                                       const char* className,
                                                                       QString heading)
    : TFrame_CheckForUpdate_Page(
          parent, className, std::move(heading),
          QStringLiteral("This could take a few minutes.  Please be patient.")) {
    // adjustSize fixes the caption's width once, and FrameResize needs that width to centre it.
    Label1 = new QLabel(QStringLiteral("Progress"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->adjustSize();
    fcProgressBar_Lookup = new QProgressBar(this);
    fcProgressBar_Lookup->setObjectName(QStringLiteral("fcProgressBar_Lookup"));
    // 0 to 100 is only the start range; the wizard replaces the maximum with the size each
    // download announces.
    fcProgressBar_Lookup->setRange(0, 100);
    fcProgressBar_Lookup->setValue(0);
}

void TFrame_CheckForUpdate_ProgressPage::FrameResize() {
    Trace::Enter(property("ClassName").toString() + QStringLiteral(".FrameResize"));
    const int w = width();
    // Tighter bands than the base page, to leave room for caption and bar: heading 0 to 70,
    // caption at 80, bar 100 to 120, error 130 to 210. Example: width 400 and a 60-pixel caption
    // put the caption at x 170.
    Label_Heading->setGeometry(0, 0, w, 70);
    // The caption stands centred over the bar.
    Label1->move(w / 2 - Label1->width() / 2, 80);
    fcProgressBar_Lookup->setGeometry(0, 100, w, 20);
    Label_Error->setGeometry(0, 130, w, 80);
    Label_Footing->setGeometry(0, height() - 40, w, 40);
    Trace::Leave();
}

// Start page, which explains the search; the wizard opens on it.
TFrame_CheckForUpdate_0_Page::TFrame_CheckForUpdate_0_Page(QWidget* parent)
    : TFrame_CheckForUpdate_Page(parent, "TFrame_CheckForUpdate_0_Page",
                                 QStringLiteral("%s will use the Internet to search for updates "
                                                "to your installed Corvane PC Services product."),
                                 NextInBold.arg(QStringLiteral("see available updates."))) {}

// Search page, which shows progress while the version file downloads.
TFrame_CheckForUpdate_1_Page::TFrame_CheckForUpdate_1_Page(QWidget* parent)
    : TFrame_CheckForUpdate_ProgressPage(parent, "TFrame_CheckForUpdate_1_Page",
                                         QStringLiteral("%s is searching for updates.")) {}

// Shown when a newer version was found; Next then starts the download.
TFrame_CheckForUpdate_2_Continue_Page::TFrame_CheckForUpdate_2_Continue_Page(QWidget* parent)
    : TFrame_CheckForUpdate_Page(
          parent, "TFrame_CheckForUpdate_2_Continue_Page",
          QStringLiteral("%s has determined that an updated version is available."),
          NextInBold.arg(QStringLiteral("download your update."))) {}

// Shown when the program is current. It has no footing, because Next then reads Finished and
// closes the wizard.
TFrame_CheckForUpdate_2_Finished_Page::TFrame_CheckForUpdate_2_Finished_Page(QWidget* parent)
    : TFrame_CheckForUpdate_Page(
          parent, "TFrame_CheckForUpdate_2_Finished_Page",
          QStringLiteral("This version of %s is the current version.  There are no updates "
                         "available at this time.  Please check for new updates again in the "
                         "future."),
          QString()) {}

// Download page, whose bar follows the installer and then its signature.
TFrame_CheckForUpdate_3_Page::TFrame_CheckForUpdate_3_Page(QWidget* parent)
    : TFrame_CheckForUpdate_ProgressPage(parent, "TFrame_CheckForUpdate_3_Page",
                                         QStringLiteral("%s is downloading the update.")) {}

// Last page. Its heading holds <br> and <b> tags, which the rich-text heading label renders.
TFrame_CheckForUpdate_4_Page::TFrame_CheckForUpdate_4_Page(QWidget* parent)
    : TFrame_CheckForUpdate_Page(
          parent, "TFrame_CheckForUpdate_4_Page",
          QStringLiteral("The latest version of %s has been downloaded to your computer.  Please "
                         "check for new updates again in the future.<br><br><b>Please close this "
                         "program and all other open programs.  Once closed, restart your "
                         "computer to install the update version.</b>"),
          QString()) {}

// Each key is a page name with T before it; the page names the wizard asks for must match these
// keys.
void RegisterCheckForUpdatePages() {
    using FrameClassRegistry::RegisterClass;
    RegisterClass<TFrame_CheckForUpdate_0_Page>(QStringLiteral("TFrame_CheckForUpdate_0_Page"));
    RegisterClass<TFrame_CheckForUpdate_1_Page>(QStringLiteral("TFrame_CheckForUpdate_1_Page"));
    RegisterClass<TFrame_CheckForUpdate_2_Continue_Page>(
        QStringLiteral("TFrame_CheckForUpdate_2_Continue_Page"));
    RegisterClass<TFrame_CheckForUpdate_2_Finished_Page>(
        QStringLiteral("TFrame_CheckForUpdate_2_Finished_Page"));
    RegisterClass<TFrame_CheckForUpdate_3_Page>(QStringLiteral("TFrame_CheckForUpdate_3_Page"));
    RegisterClass<TFrame_CheckForUpdate_4_Page>(QStringLiteral("TFrame_CheckForUpdate_4_Page"));
}
