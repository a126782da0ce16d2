#include "common/FrameApplicationStatusBar.h"

#include "platform/core/DateText.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* panel(QWidget* parent, const char* name, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

TFrame_ApplicationStatusBar::TFrame_ApplicationStatusBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame_ApplicationStatusBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fcStatusBar1 = new QStatusBar(this);
    fcStatusBar1->setObjectName(QStringLiteral("fcStatusBar1"));
    fcStatusBar1->setSizeGripEnabled(false);
    QFont font(QStringLiteral("Arial"));
    fcStatusBar1->setFont(font);
    layout->addWidget(fcStatusBar1);

    Panel_Status_MainText = panel(fcStatusBar1, "Panel_Status_MainText", Qt::AlignLeft);
    Panel_Status_SecondaryText = panel(fcStatusBar1, "Panel_Status_SecondaryText", Qt::AlignLeft);
    Panel_Status_kbdOverWrite = panel(fcStatusBar1, "Panel_Status_kbdOverWrite", Qt::AlignHCenter);
    Panel_Status_DateTime = panel(fcStatusBar1, "Panel_Status_DateTime", Qt::AlignHCenter);
    // Widths "60%" and "20%" share the free space 3:1; "30" is fixed; the date panel takes
    // what its text needs.
    Panel_Status_kbdOverWrite->setFixedWidth(30);
    // A long hint or state text gives way instead of pushing the date and time out of the
    // window; the date keeps a margin from the window's edge and the bar keeps the height
    // its text needs.
    for (QLabel* shrinking : {Panel_Status_MainText, Panel_Status_SecondaryText})
        shrinking->setMinimumWidth(1);
    Panel_Status_DateTime->setContentsMargins(4, 0, 6, 0);
    fcStatusBar1->setMinimumHeight(QFontMetrics(font).height() + 8);
    fcStatusBar1->addPermanentWidget(Panel_Status_MainText, 60);
    fcStatusBar1->addPermanentWidget(Panel_Status_SecondaryText, 20);
    fcStatusBar1->addPermanentWidget(Panel_Status_kbdOverWrite);
    fcStatusBar1->addPermanentWidget(Panel_Status_DateTime);
    SetOverwrite(false);

    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &TFrame_ApplicationStatusBar::showDateTime);
    clock_->start();
    showDateTime();

    // The main panel shows the hint of the control under the mouse.
    qApp->installEventFilter(this);
}

TFrame_ApplicationStatusBar::~TFrame_ApplicationStatusBar() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void TFrame_ApplicationStatusBar::SetOverwrite(bool overwrite) {
    Panel_Status_kbdOverWrite->setText(overwrite ? QStringLiteral("Ovr") : QStringLiteral("Ins"));
}

void TFrame_ApplicationStatusBar::showDateTime() {
    Panel_Status_DateTime->setText(pavilo::dates::clockText(QDateTime::currentDateTime()));
}

bool TFrame_ApplicationStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == window() && widget != window())
            Panel_Status_MainText->setText(widget->toolTip());
    }
    // A word a control of this screen has for the person (what a box takes when it refused
    // a key) shows in the main panel.
    if (event->type() == QEvent::StatusTip && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window()) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty()) {
            Panel_Status_MainText->setText(tip);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
