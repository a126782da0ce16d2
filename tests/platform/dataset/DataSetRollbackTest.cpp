// A write of a client dataset taken back in memory: whatever the write did (changed, added,
// deleted and merged rows, cancelled or emptied the change log, left a row in edit), the
// dataset is afterwards exactly as it was: its rows in their order with their pending changes,
// its current row, and what it writes to a file.
#include "platform/dataset/DataSetRollback.h"

#include "platform/dataset/ClientDataSet.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

void fill(ClientDataSet& ds) {
    ds.fieldDefs().add(QStringLiteral("k"), FieldType::Integer);
    ds.fieldDefs().add(QStringLiteral("v"), FieldType::String, 10);
    ds.createDataSet();
    for (int k = 1; k <= 6; ++k) {
        ds.append();
        ds.fieldByName(QStringLiteral("k")).setAsInteger(k);
        ds.fieldByName(QStringLiteral("v")).setAsString(QStringLiteral("v%1").arg(k));
        ds.post();
    }
    ds.mergeChangeLog();
}

void go(ClientDataSet& ds, int k) {
    ASSERT_TRUE(ds.locate(QStringLiteral("k"), k));
}

void change(ClientDataSet& ds, int k, const QString& value) {
    go(ds, k);
    ds.edit();
    ds.fieldByName(QStringLiteral("v")).setAsString(value);
    ds.post();
}

void add(ClientDataSet& ds, int k, bool appending) {
    appending ? ds.append() : ds.insert();
    ds.fieldByName(QStringLiteral("k")).setAsInteger(k);
    ds.fieldByName(QStringLiteral("v")).setAsString(QStringLiteral("new"));
    ds.post();
}

void remove(ClientDataSet& ds, int k) {
    go(ds, k);
    ds.deleteRecord();
}

// Everything the dataset holds, as its file says it, and where it stands.
std::string held(ClientDataSet& ds) {
    const QString path = pavilo::test::sandboxPath() + QStringLiteral("/held.xml");
    ds.saveToFile(path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // One row a line, for a readable difference.
    const QByteArray text = file.readAll().replace("<ROW", "\n<ROW") + "\ncurrent " +
                            ds.fieldByName(QStringLiteral("k")).asString().toUtf8() + " state " +
                            stateName(ds.state()).toUtf8();
    return text.toStdString();
}

using Steps = std::function<void(ClientDataSet&)>;

TEST(DataSetRollback, WhateverTheWriteDidTheDatasetIsExactlyAsBefore) {
    const struct {
        const char* write;
        Steps before; // pending changes the write finds
        Steps inside;
    } cases[] = {
        {"a row changed and merged", nullptr,
         [](ClientDataSet& ds) {
             change(ds, 3, "changed");
             ds.mergeChangeLog();
         }},
        {"rows deleted and added, each merged", nullptr,
         [](ClientDataSet& ds) {
             remove(ds, 2);
             ds.mergeChangeLog();
             remove(ds, 5);
             ds.mergeChangeLog();
             add(ds, 7, true);
             ds.mergeChangeLog();
             go(ds, 3);
             add(ds, 8, false);
             ds.mergeChangeLog();
         }},
        {"a row added before the current one, changed, then deleted", nullptr,
         [](ClientDataSet& ds) {
             go(ds, 4);
             add(ds, 9, false);
             change(ds, 9, "again");
             ds.mergeChangeLog();
             remove(ds, 9);
             remove(ds, 1);
         }},
        {"changes pending from before merged inside",
         [](ClientDataSet& ds) {
             change(ds, 1, "pending");
             remove(ds, 4);
             add(ds, 10, true);
         },
         [](ClientDataSet& ds) {
             change(ds, 2, "inside");
             ds.mergeChangeLog();
         }},
        {"changes pending from before cancelled inside",
         [](ClientDataSet& ds) {
             change(ds, 6, "pending");
             remove(ds, 3);
             add(ds, 11, false);
         },
         [](ClientDataSet& ds) {
             remove(ds, 5);
             add(ds, 12, true);
             ds.cancelUpdates();
             change(ds, 2, "after");
         }},
        {"the dataset emptied", [](ClientDataSet& ds) { remove(ds, 6); },
         [](ClientDataSet& ds) {
             change(ds, 1, "first");
             ds.emptyDataSet();
             ds.mergeChangeLog();
         }},
        {"a row left in edit", nullptr,
         [](ClientDataSet& ds) {
             change(ds, 5, "posted");
             go(ds, 2);
             ds.edit();
             ds.fieldByName(QStringLiteral("v")).setAsString(QStringLiteral("typed"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        ClientDataSet ds(QStringLiteral("rows"));
        fill(ds);
        if (c.before)
            c.before(ds);
        go(ds, 2);
        const std::string before = held(ds);

        ASSERT_TRUE(DataSetRollback::begin());
        // The tables of the write note where they stand as it begins.
        DataSetRollback::changing(ds);
        c.inside(ds);
        DataSetRollback::restore();
        EXPECT_FALSE(DataSetRollback::isOpen());
        EXPECT_EQ(held(ds), before);

        // The dataset takes the next write as usual.
        add(ds, 20, true);
        ds.mergeChangeLog();
        EXPECT_TRUE(ds.locate(QStringLiteral("k"), 20));
    }
}

TEST(DataSetRollback, AWriteThatWentThroughIsKept) {
    ClientDataSet ds(QStringLiteral("rows"));
    fill(ds);
    ASSERT_TRUE(DataSetRollback::begin());
    EXPECT_FALSE(DataSetRollback::begin()) << "the open rollback holds a second write";
    remove(ds, 3);
    change(ds, 4, "kept");
    ds.mergeChangeLog();
    const std::string written = held(ds);
    DataSetRollback::keep();
    DataSetRollback::restore(); // none open: nothing happens
    EXPECT_EQ(held(ds), written);
    EXPECT_EQ(ds.recordCount(), 5);
}

} // namespace
