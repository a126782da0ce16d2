// The about box: its design, creation, hidden words and web page link.
#include "shell/AboutForm.h"

#include "common/CommonAppPropertiesStorage.h"
#include "common/ResourcePicture.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/http/HostAddress.h"
#include "program/DataStoreMode.h"
#include "program/ProductConstants.h"
#include "program/VersionInformation.h"
#include "shell/BuildStamp.h"
#include "trace/TraceCalls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSysInfo>
#include <QUrl>

// Global pointer to the about box; it starts null and none of the code here assigns it.
TForm_About* Form_About = nullptr;

// Section and key of the common settings from which FormCreate reads the text shown as the web
// page link.
const QString TForm_About::WebPageSection = QStringLiteral("Product");
const QString TForm_About::WebPageKey = QStringLiteral("WebPage");

namespace {

// Prefix for trace entry names, so FormCreate is traced as "TForm_About.FormCreate".
const QString ClassLabel = QStringLiteral("TForm_About.");

// Creates a named label on the parent at a fixed position and size. The parent owns it, and no
// layout moves it afterwards.
QLabel* label(QWidget* parent, const char* name, int x, int y, int width, int height) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, width, height);
    return l;
}

QColor greyText() {
    return QColor(0x80, 0x80, 0x80);
}

} // namespace

// Widgets are built first because FormCreate writes straight into the label pointers that
// CreateControls sets.
TForm_About::TForm_About(QWidget* parent) : QDialog(parent) {
    CreateControls();
    FormCreate();
}

TForm_About::~TForm_About() = default;

// Places every control by absolute coordinates inside a box of fixed size. Moving or widening one
// label means changing its numbers and checking its neighbours.
void TForm_About::CreateControls() {
    setObjectName(QStringLiteral("Form_About"));
    setWindowTitle(QStringLiteral("About"));
    // A dialog without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(422, 262);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(8, 8, 406, 208);

    ProgramPicture = label(panel, "ProgramPicture", 8, 8, 105, 113);
    ProgramPicture->setScaledContents(true);
    fcLabel_FullAppName = label(panel, "fcLabel_FullAppName", 124, 8, 274, 30);
    QFont title = fcLabel_FullAppName->font();
    title.setPointSize(title.pointSize() + 8);
    title.setBold(true);
    fcLabel_FullAppName->setFont(title);
    // Raised lettering: a light edge under dark letters.
    fcLabel_FullAppName->setStyleSheet(QStringLiteral("color: #404040; background: transparent;"));
    Version = label(panel, "Version", 124, 42, 274, 16);
    DemoLabel = label(panel, "DemoLabel", 124, 60, 274, 16);
    Computer = label(panel, "Computer", 124, 80, 274, 16);
    IPAddress = label(panel, "IPAddress", 124, 98, 274, 16);
    Label_BuildDate = label(panel, "Label_BuildDate", 8, 128, 150, 14);
    Label_BuildTime = label(panel, "Label_BuildTime", 8, 144, 150, 14);
    // Grey text for both build stamp labels, set through each label's palette.
    for (QLabel* grey : {Label_BuildDate, Label_BuildTime}) {
        QPalette palette = grey->palette();
        palette.setColor(QPalette::WindowText, greyText());
        grey->setPalette(palette);
    }
    Copyright = label(panel, "Copyright", 160, 128, 238, 16);
    CompanyName = label(panel, "CompanyName", 160, 146, 238, 16);
    Comments = label(panel, "Comments", 160, 164, 238, 16);
    for (QLabel* right : {Copyright, CompanyName, Comments})
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only a starting place: FormCreate sizes this label to its text and shifts it so its right
    // edge lines up with the right-aligned labels above.
    fcLabel_WebPage = label(panel, "fcLabel_WebPage", 160, 184, 238, 16);
    fcLabel_WebPage->setToolTip(QStringLiteral("Corvane PC Services web site"));
    // Lets eventFilter see hover and release events on this label, which make it behave as a link.
    fcLabel_WebPage->installEventFilter(this);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(173, 226, 75, 27);
    // As the default button, OK is pressed by Enter and closes the box through accept.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// ---- creation ------------------------------------------------------------------------------

QString TForm_About::DataStoreModeText(unsigned mode) {
    // Each production store and its conversion mode give the same text; StoreConvertMySQL gives
    // "Production MySQL". Any other value gives an empty string, which leaves the mode label
    // blank.
    switch (mode) {
    case StoreInterBase:
    case StoreConvertInterBase:
        return QStringLiteral("Production InterBase");
    case StoreMySQL:
    case StoreConvertMySQL:
        return QStringLiteral("Production MySQL");
    case StoreBlackfish:
    case StoreConvertBlackfish:
        return QStringLiteral("Production Blackfish");
    case StoreDemonstration:
        return QStringLiteral("Demonstration");
    default:
        return QString();
    }
}

QString TForm_About::GetComputerNameText() {
    Trace::Enter(ClassLabel + QStringLiteral("GetComputerNameText"));
    const QString name = QSysInfo::machineHostName();
    Trace::Leave();
    return name;
}

QString TForm_About::GetIPAddressText() {
    Trace::Enter(ClassLabel + QStringLiteral("GetIPAddressText"));
    const QString address = pavilo::http::FirstIPv4Address();
    Trace::Leave();
    return address;
}

// Fills every label from the data-store mode, version record, machine, build stamp and settings,
// then arms the key handling; it runs once from the constructor.
void TForm_About::FormCreate() {
    Trace::Enter(ClassLabel + QStringLiteral("FormCreate"));
    DemoLabel->setText(QString());
    DemoLabel->setText(DataStoreModeText(DataStoreMode));
    // The VersionInfo fields used below are read only after this call on the running program's own
    // file.
    VersionInformation::FileVersionInformation(QCoreApplication::applicationFilePath());
    Version->setText(QStringLiteral("Version ") + VersionInfo.FileVersion);
    Computer->setText(QStringLiteral("Computer Name ") + GetComputerNameText());
    IPAddress->setText(QStringLiteral("IP Address ") + GetIPAddressText());
    Copyright->setText(VersionInfo.LegalCopyright);
    CompanyName->setText(VersionInfo.CompanyName);
    Comments->setText(VersionInfo.Comments);
    Label_BuildDate->setText(QStringLiteral("build date  ") + BuildStamp::BuildDate());
    Label_BuildTime->setText(QStringLiteral("build time  ") + BuildStamp::BuildTime());
    fcLabel_FullAppName->setText(ProductTitle);

    // Resting colour of the link, kept in a field because leaving the label with the mouse
    // restores it after the blue hover colour.
    linkColour_ = QColor(0x80, 0x00, 0x80); // purple
    fcLabel_WebPage->setText(
        CommonAppPropertiesStorage::ReadStringParameter(WebPageSection, WebPageKey));
    fcLabel_WebPage->setCursor(Qt::PointingHandCursor);
    setLinkColour(linkColour_);
    SetBackgroundBitMap();
    // Shrinks the label to its text and aligns its right edge with Comments' right edge. With
    // Comments at x 160 and width 238 the edge is 398, so a 120-pixel link lands at x 278.
    fcLabel_WebPage->adjustSize();
    fcLabel_WebPage->move(Comments->x() + Comments->width() - fcLabel_WebPage->width(),
                          fcLabel_WebPage->y());

    // Key preview: the box sees every key before its controls. Qt hands Alt with a letter
    // to the window as an ordinary key, so no accelerator buttons are needed for it.
    installEventFilter(this);
    // Keys go to the focused child first, so each child also needs the filter, or keys typed while
    // OK has focus would never reach FormKeyDown.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    qarvo_.Reset();
    limn7_.Reset();
    // OK takes the focus so Enter presses it at once.
    OKButton->setFocus(Qt::OtherFocusReason);
    Trace::Leave();
}

void TForm_About::SetBackgroundBitMap() {
    Trace::Enter(ClassLabel + QStringLiteral("SetBackgroundBitMap"));
    // A missing or damaged picture leaves the box without one, without a message.
    const QPixmap picture = ResourcePicture(QStringLiteral("AppBitmapImage"));
    if (picture.isNull())
        ProgramPicture->clear();
    else
        ProgramPicture->setPixmap(picture);
    Trace::Leave();
}

// Only adds trace entry and exit, under the name FormClose, around the base class's closing.
void TForm_About::closeEvent(QCloseEvent* event) {
    Trace::Enter(ClassLabel + QStringLiteral("FormClose"));
    QDialog::closeEvent(event);
    Trace::Leave();
}

// ---- hidden words --------------------------------------------------------------------------

bool TForm_About::eventFilter(QObject* watched, QEvent* event) {
    // Mouse entry turns the link blue, leaving restores its colour, and a button release over it
    // opens the page. None of these events is consumed.
    if (watched == fcLabel_WebPage) {
        if (event->type() == QEvent::Enter)
            fcLabel_WebPageMouseEnter();
        else if (event->type() == QEvent::Leave)
            fcLabel_WebPageMouseLeave();
        else if (event->type() == QEvent::MouseButtonRelease)
            fcLabel_WebPageClick();
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keeps only these modifier bits, so Alt+Q gives exactly AltModifier, while Alt+Shift+Q
        // gives Alt plus Shift and FormKeyDown ignores it.
        const Qt::KeyboardModifiers shift =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                Qt::MetaModifier | Qt::KeypadModifier);
        FormKeyDown(key->key(), shift);
        // An Alt key belongs to the hidden words alone; taking it here also keeps the key
        // from being matched again on its way up to the box.
        if (shift == Qt::AltModifier)
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        FormKeyUp(static_cast<QKeyEvent*>(event)->key());
    }
    return QDialog::eventFilter(watched, event);
}

// Feeds the same key to both words; each keeps its own progress, so typing one does not disturb
// the other.
void TForm_About::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    // Only Alt alone: keys typed with Shift, Ctrl or from the keypad are no part of a word.
    if (shift != Qt::AltModifier)
        return;
    MatchHiddenWord(key, qarvo_);
    MatchHiddenWord(key, limn7_);
}

// Letting go of Alt restarts both words, so a word counts only when typed whole during one hold of
// Alt.
void TForm_About::FormKeyUp(int key) {
    if (key == Qt::Key_Alt) {
        qarvo_.Reset();
        limn7_.Reset();
    }
}

// Acts only when Match reports true for this key; which action runs depends on which member word
// was passed.
void TForm_About::MatchHiddenWord(int key, THiddenWord& word) {
    if (!word.Match(key))
        return;
    // Compared by address, so only the member qarvo_ reaches the trace window branch.
    if (&word == &qarvo_) {
        if (DataModule_Debug && DataModule_Debug->zrvDebugBox1) {
            TzrvDebugBox* box = DataModule_Debug->zrvDebugBox1;
            // Each match flips the trace window between shown and hidden, if the debug module and
            // its trace window exist.
            box->setVisible(!box->Visible());
        }
    } else {
        // The other word shows an information message made of the word followed by " hit".
        pavilo::dialogs::information(word.Word() + QStringLiteral(" hit"));
    }
}

// ---- web page link -------------------------------------------------------------------------

void TForm_About::setLinkColour(const QColor& colour) {
    // Colours the text through the palette's WindowText role, which a label paints its text with.
    QPalette palette = fcLabel_WebPage->palette();
    palette.setColor(QPalette::WindowText, colour);
    fcLabel_WebPage->setPalette(palette);
}

void TForm_About::fcLabel_WebPageClick() {
    Trace::Enter(QStringLiteral("TForm_About.oxLabel_WebPageClick"));
    // Only a web address is handed to the desktop: a setting must not open files or run
    // programs through other schemes.
    const QUrl page(fcLabel_WebPage->text().trimmed(), QUrl::StrictMode);
    // The scheme is compared in lower case, so "HTTP" is accepted. Text with no scheme, such as a
    // bare host name, or with an empty host is not opened.
    const QString scheme = page.scheme().toLower();
    if (page.isValid() && !page.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(page);
    Trace::Leave();
}

void TForm_About::fcLabel_WebPageMouseEnter() {
    setLinkColour(QColor(Qt::blue));
}

// Restores the purple resting colour chosen in FormCreate.
void TForm_About::fcLabel_WebPageMouseLeave() {
    setLinkColour(linkColour_);
}
