#pragma once

// The fixed captions of a screen measured against their boxes, and the controls placed side
// by side in one container measured against each other.

#include "platform/dialogs/MessageDialogs.h"
#include "screens/OrderScreen.h"
#include "screens/ScreenNavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace pavilo::test {

inline std::string describe(const QWidget& widget, const QString& caption) {
    return (widget.objectName() + QStringLiteral(" \"") + caption + QLatin1Char('"')).toStdString();
}

// Every label, button and group box shown inside the container shows its whole caption.
inline void ExpectCaptionsWhole(const QWidget& container) {
    for (const QLabel* label : container.findChildren<QLabel*>()) {
        const QString caption = QString(label->text()).remove(QLatin1Char('&'));
        if (!label->isVisibleTo(&container) || caption.isEmpty() || label->wordWrap())
            continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(caption), label->contentsRect().width())
            << describe(*label, caption);
    }
    for (const QAbstractButton* button : container.findChildren<QAbstractButton*>()) {
        const QString caption = QString(button->text()).remove(QLatin1Char('&'));
        if (!button->isVisibleTo(&container) || caption.isEmpty())
            continue;
        if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
            EXPECT_LE(button->sizeHint().width(), button->width()) << describe(*button, caption);
        else
            EXPECT_LE(button->fontMetrics().horizontalAdvance(caption), button->width() - 4)
                << describe(*button, caption);
    }
    for (const QGroupBox* group : container.findChildren<QGroupBox*>()) {
        const QString caption = QString(group->title()).remove(QLatin1Char('&'));
        if (!group->isVisibleTo(&container) || caption.isEmpty())
            continue;
        EXPECT_LE(group->fontMetrics().horizontalAdvance(caption), group->width() - 16)
            << describe(*group, caption);
    }
}

// No two controls shown side by side in the container cover each other.
inline void ExpectNoOverlaps(const QWidget& container) {
    QList<const QWidget*> shown;
    for (const QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(&container) && !child->isWindow())
            shown << child;
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " covers "
                << shown[j]->objectName().toStdString();
}

// A transaction screen browsing and then inserting (its navigator shows three buttons, then
// five): every caption is whole and nothing in the bottom panel covers the stamps' labels.
// The new transaction is dropped afterwards.
inline void ExpectTransactionScreenFitsBrowsingAndInserting(TOrderScreen& screen) {
    namespace pw = pavilo::widgets;
    for (const bool inserting : {false, true}) {
        SCOPED_TRACE(inserting ? "inserting" : "browsing");
        if (inserting)
            QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert),
                              Qt::LeftButton);
        QApplication::processEvents();
        ExpectNoOverlaps(*screen.Panel1);
        ExpectCaptionsWhole(screen);
    }
    pavilo::dialogs::ScriptedAnswers dropTheNewTransaction;
    dropTheNewTransaction.answer(pavilo::dialogs::Button::Ok);
    QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Cancel), Qt::LeftButton);
}

} // namespace pavilo::test
