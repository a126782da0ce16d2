#pragma once

// A small member table and a window to put widgets in, shared by the widget tests.
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace pavilo::widgets::test {

using data::FieldType;

// "members": key (integer), name, city (strings), notes (memo), active ("Y"/"N"),
// kind ("M", "S", "O"); indexes X1KEY, X1NAME, X-1NAME; opened on X1KEY, first row current.
struct MemberTable {
    data::MemTable table{QStringLiteral("members")};
    data::DataSource source;

    explicit MemberTable(const QList<std::tuple<int, QString, QString>>& rows) {
        auto& defs = table.fieldDefs();
        defs.add(QStringLiteral("key"), FieldType::Integer, 0, true);
        defs.add(QStringLiteral("name"), FieldType::String, 20);
        defs.add(QStringLiteral("city"), FieldType::String, 20);
        defs.add(QStringLiteral("notes"), FieldType::Memo);
        defs.add(QStringLiteral("active"), FieldType::String, 1);
        defs.add(QStringLiteral("kind"), FieldType::String, 1);
        table.indexDefs().add(QStringLiteral("X1KEY"), QStringLiteral("key"));
        table.indexDefs().add(QStringLiteral("X1NAME"), QStringLiteral("name"));
        table.indexDefs().add(QStringLiteral("X-1NAME"), QStringLiteral("name"),
                              data::IndexOption::Descending);
        table.createTable();
        table.open();
        for (const auto& [key, name, city] : rows) {
            table.append();
            table.fieldByName(QStringLiteral("key")).setAsInteger(key);
            table.fieldByName(QStringLiteral("name")).setAsString(name);
            table.fieldByName(QStringLiteral("city")).setAsString(city);
            table.post();
        }
        for (const char* hidden : {"notes", "active", "kind"})
            table.fieldByName(QLatin1String(hidden)).visible = false;
        table.fieldByName(QStringLiteral("key")).setDisplayLabel(QStringLiteral("Member Id"));
        table.setIndexName(QStringLiteral("X1KEY"));
        table.first();
        source.setDataSet(&table);
    }

    data::Field& field(const char* name) { return table.fieldByName(QLatin1String(name)); }
};

inline QList<std::tuple<int, QString, QString>> someMembers() {
    return {{1, QStringLiteral("Smith"), QStringLiteral("Leeds")},
            {2, QStringLiteral("adams"), QStringLiteral("York")},
            {3, QStringLiteral("Baker"), QStringLiteral("Bath")},
            {12, QStringLiteral("smythe"), QStringLiteral("Hull")},
            {20, QStringLiteral("Clark"), QStringLiteral("Ely")},
            {21, QStringLiteral("Young"), QStringLiteral("Wells")}};
}

// A shown, active top-level window holding the widgets under test.
struct TestWindow {
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);

    template <class W> W* add(W* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        layout->addWidget(widget);
        return widget;
    }
    void show() {
        window.resize(600, 400);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    template <class W> W* find(const char* name) {
        return window.findChild<W*>(QLatin1String(name));
    }
};

} // namespace pavilo::widgets::test
