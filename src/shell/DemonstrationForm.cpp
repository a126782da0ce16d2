/*
 * Builds the demonstration notice as a fixed-size dialog with hand-placed widgets, then fills its
 * read-only text from the AppDemoEULA resource. CreateControls must run before FormCreate because
 * FormCreate writes into RichEdit1's document. The first time the dialog is shown it fades in by
 * animating window opacity from 0 to 1. Later shows skip the fade because transitionDone_ is
 * already set.
 */
#include "shell/DemonstrationForm.h"

#include "common/ResRetrieve.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "trace/TraceCalls.h"

#include <QBuffer>
#include <QFrame>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextEdit>

TForm_Demonstration* Form_Demonstration = nullptr;

namespace {

// Background of the notice text; Green colours the heading and the bottom label.
const QColor MoneyGreen(0xC0, 0xDC, 0xC0);
const QColor Green(0x00, 0x80, 0x00);

// The label's text colour comes from the palette's WindowText role, so the colour is changed on a
// copy of the palette that is then set back.
void paintText(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

TForm_Demonstration::TForm_Demonstration(QWidget* parent) : QDialog(parent) {
    CreateControls();
    FormCreate();
}

void TForm_Demonstration::CreateControls() {
    setObjectName(QStringLiteral("Form_Demonstration"));
    setWindowTitle(QStringLiteral("Software Demonstration"));
    // CustomizeWindowHint with only the title hint leaves the title bar without its close and size
    // buttons, so Continue is the visible way to leave.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(522, 297);

    Label_Heading = new QLabel(QStringLiteral("Thank you for evaluating our software."), this);
    Label_Heading->setObjectName(QStringLiteral("Label_Heading"));
    QFont heading = Label_Heading->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 2);
    Label_Heading->setFont(heading);
    paintText(Label_Heading, Green);
    Label_Heading->setGeometry(12, 8, 498, 24);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = RichEdit1->palette();
    palette.setColor(QPalette::Base, MoneyGreen);
    RichEdit1->setPalette(palette);
    RichEdit1->setGeometry(12, 38, 498, 180);

    Button_Continue = new QPushButton(QStringLiteral("Continue"), this);
    Button_Continue->setObjectName(QStringLiteral("Button_Continue"));
    Button_Continue->setDefault(true);
    Button_Continue->setGeometry(223, 226, 75, 27);
    // Continue is the default button, so Enter also accepts the dialog.
    connect(Button_Continue, &QPushButton::clicked, this, &QDialog::accept);

    Panel_Bottom = new QFrame(this);
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    Panel_Bottom->setFrameShape(QFrame::StyledPanel);
    Panel_Bottom->setGeometry(0, 262, 522, 35);
    Label_Evaluation = new QLabel(QStringLiteral("For Evaluation Use Only"), Panel_Bottom);
    Label_Evaluation->setObjectName(QStringLiteral("Label_Evaluation"));
    Label_Evaluation->setAlignment(Qt::AlignCenter);
    paintText(Label_Evaluation, Green);
    Label_Evaluation->setGeometry(0, 0, 522, 35);
}

void TForm_Demonstration::FormCreate() {
    Trace::Enter(QStringLiteral("TForm_Demonstration.FormCreate"));
    QBuffer stream;
    // The buffer must be open for writing before GetStream puts the resource into it; data() then
    // hands back all of its bytes at once.
    stream.open(QIODevice::ReadWrite);
    // A notice that cannot be read is reported by the program's error handler.
    TResRetrieve::GetStream(stream, QStringLiteral("AppDemoEULA"),
                            TResRetrieve::InstallationKeyText());
    // The bytes are read as UTF-8, and the loader fills RichEdit1 with either rich text or plain
    // text.
    pavilo::rtf::loadRichOrPlainText(QString::fromUtf8(stream.data()), *RichEdit1->document());
    Trace::Leave();
}

void TForm_Demonstration::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show; the flag keeps the fade to the first one.
    if (transitionDone_)
        return;
    transitionDone_ = true;
    // The opening transition: the window comes in over a second.
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setObjectName(QStringLiteral("Transition"));
    fade->setDuration(TransitionMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The animation deletes itself when it stops, so no member keeps a pointer to it.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
