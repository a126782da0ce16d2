/*
 * Builds the status bar of a report selection screen in one call. The bar is parented to the
 * screen and has no size grip. It holds two stretching text labels and two permanent labels for
 * the insert state and the clock. The caller receives the five pointers and places the bar in its
 * own layout.
 */
#include "reports/ScreenStatusBar.h"

#include "platform/core/DateText.h"
#include "platform/widgets/NamedWidget.h"

#include <QDateTime>
#include <QLabel>
#include <QStatusBar>

ScreenStatusBar MakeScreenStatusBar(QWidget* screen) {
    using pavilo::widgets::named;
    ScreenStatusBar bar{};
    bar.fcStatusBar1 = named(new QStatusBar(screen), "fcStatusBar1");
    bar.fcStatusBar1->setSizeGripEnabled(false);
    bar.Panel_Status_MainText =
        named(new QLabel(QStringLiteral("Main Text")), "Panel_Status_MainText");
    bar.Panel_Status_SecondaryText =
        named(new QLabel(QStringLiteral("Secondary Text")), "Panel_Status_SecondaryText");
    bar.Panel_Status_kbdOverWrite =
        named(new QLabel(QStringLiteral("INS")), "Panel_Status_kbdOverWrite");
    // The date label is filled once, from the time at which the bar is made.
    bar.Panel_Status_DateTime =
        named(new QLabel(pavilo::dates::clockText(QDateTime::currentDateTime())),
              "Panel_Status_DateTime");
    // Stretch factors 3 and 1 give the main text three quarters of the room left beside the
    // permanent labels, which QStatusBar keeps at the right edge.
    bar.fcStatusBar1->addWidget(bar.Panel_Status_MainText, 3);
    bar.fcStatusBar1->addWidget(bar.Panel_Status_SecondaryText, 1);
    bar.fcStatusBar1->addPermanentWidget(bar.Panel_Status_kbdOverWrite);
    bar.fcStatusBar1->addPermanentWidget(bar.Panel_Status_DateTime);
    return bar;
}
