// What a client dataset keeps per row between posts (the rows by each unique index, the list
// of pending changes) follows every kind of step: a long run of random inserts, edits, cancels,
// deletes, reverts, merges, applies and cancelled change logs, checked at each step against a
// plain model of the rows. And rows made in blocks keep their values while others come and go.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/RowArena.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

using namespace pavilo::data;
namespace sql = pavilo::sql;

namespace {

// Records what an apply sends: each change's kind and row id, in order. A row named
// RefusedName is refused.
const QString RefusedName = QStringLiteral("n7");

class RecordingProvider : public Provider {
public:
    QString providerName() const override { return QStringLiteral("recording"); }
    QString tableName() const override { return QStringLiteral("ROWS"); }
    void fetch(FieldDefs&, const std::function<void(std::vector<QVariant>&&)>&) override {}
    void beginApply(QList<sql::FieldChange>&) override {}
    void applyChange(const sql::RowChange& change) override {
        const bool deleted = change.kind == sql::ChangeKind::Delete;
        const QVariant id = deleted ? change.fields[0].oldValue : change.fields[0].newValue;
        sent.push_back({change.kind, id.toInt()});
        if ((deleted ? change.fields[2].oldValue : change.fields[2].newValue) == RefusedName)
            throw pavilo::Exception(QStringLiteral("refused"));
    }
    void endApply(bool) override {}

    struct Sent {
        sql::ChangeKind kind;
        int id;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;
};

// The rows as they should be: each with its values, its pending change and when it began.
struct ModelRow {
    int id = 0;
    int key = 0;
    QString name;
    char status = 'U'; // unmodified, modified, inserted
    int originalKey = 0;
    QString originalName;
    quint64 changedAt = 0;
};

class Model {
public:
    std::map<int, ModelRow> live;
    std::vector<ModelRow> deleted; // with the values they had when read
    quint64 clock = 0;

    bool keyTaken(int key, int exceptId = 0) const {
        return std::any_of(live.begin(), live.end(), [&](const auto& entry) {
            return entry.first != exceptId && entry.second.key == key;
        });
    }
    int pending() const {
        return static_cast<int>(
                   std::count_if(live.begin(), live.end(),
                                 [](const auto& e) { return e.second.status != 'U'; })) +
               static_cast<int>(deleted.size());
    }
    void changed(ModelRow& row) {
        if (row.status != 'U')
            return;
        row.status = 'M';
        row.originalKey = row.key;
        row.originalName = row.name;
        row.changedAt = ++clock;
    }
    void remove(int id) {
        ModelRow row = live.at(id);
        live.erase(id);
        if (row.status == 'I')
            return;
        if (row.status == 'M') {
            row.key = row.originalKey;
            row.name = row.originalName;
        }
        row.status = 'U';
        row.changedAt = ++clock;
        deleted.push_back(row);
    }
    void revert(int id) {
        ModelRow& row = live.at(id);
        if (row.status == 'I') {
            live.erase(id);
        } else if (row.status == 'M') {
            row.key = row.originalKey;
            row.name = row.originalName;
            row.status = 'U';
        }
    }
    void accept() {
        for (auto& [id, row] : live)
            row.status = 'U';
        deleted.clear();
    }
    // The answer to a refused change of the row: Skip, Merge or Cancel, by its id.
    static ReconcileAction answerFor(int id) {
        const ReconcileAction answers[] = {ReconcileAction::Skip, ReconcileAction::Merge,
                                           ReconcileAction::Cancel};
        return answers[id % 3];
    }
    // An apply: every change but the refused ones taken; the refused ones as answered.
    // Returns the number refused.
    int apply() {
        int refused = 0;
        for (auto it = live.begin(); it != live.end();) {
            ModelRow& row = it->second;
            const bool refusedHere = row.status != 'U' && row.name == RefusedName;
            refused += refusedHere ? 1 : 0;
            const ReconcileAction answer = answerFor(row.id);
            if (row.status == 'U' || !refusedHere || answer == ReconcileAction::Merge) {
                row.status = 'U';
            } else if (answer == ReconcileAction::Cancel) {
                if (row.status == 'I') {
                    it = live.erase(it);
                    continue;
                }
                revert(row.id);
            }
            ++it;
        }
        std::vector<ModelRow> kept;
        for (ModelRow& row : deleted) {
            if (row.name != RefusedName)
                continue;
            ++refused;
            const ReconcileAction answer = answerFor(row.id);
            if (answer == ReconcileAction::Skip)
                kept.push_back(row);
            else if (answer == ReconcileAction::Cancel)
                live[row.id] = row;
        }
        deleted = kept;
        return refused;
    }
    void cancel() {
        for (auto it = live.begin(); it != live.end();) {
            if (it->second.status == 'I') {
                it = live.erase(it);
                continue;
            }
            revert(it->first);
            ++it;
        }
        for (const ModelRow& row : deleted)
            live[row.id] = row;
        deleted.clear();
    }
    // What an apply sends, in the order the changes were made.
    std::vector<RecordingProvider::Sent> changes() const {
        std::vector<std::pair<quint64, RecordingProvider::Sent>> all;
        for (const auto& [id, row] : live) {
            if (row.status != 'U')
                all.push_back(
                    {row.changedAt,
                     {row.status == 'I' ? sql::ChangeKind::Insert : sql::ChangeKind::Modify, id}});
        }
        for (const ModelRow& row : deleted)
            all.push_back({row.changedAt, {sql::ChangeKind::Delete, row.id}});
        std::sort(all.begin(), all.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<RecordingProvider::Sent> sent;
        for (const auto& [at, change] : all)
            sent.push_back(change);
        return sent;
    }
};

class ChangeModel : public ::testing::Test {
protected:
    void SetUp() override {
        ds.fieldDefs().add("id", FieldType::Integer);
        ds.fieldDefs().add("k", FieldType::Integer);
        ds.fieldDefs().add("name", FieldType::String, 10);
        ds.createDataSet();
        ds.setProvider(&provider);
        ds.OnReconcileError = [](ClientDataSet&, ReconcileError& error, UpdateKind,
                                 ReconcileAction& action) {
            action =
                Model::answerFor(error.kind == UpdateKind::Delete ? error.oldValues.at(0).toInt()
                                                                  : error.newValues.at(0).toInt());
        };
        // Shown by name, refused by key: the order checked is not the one shown.
        ds.indexDefs().add("ByName", "name");
        ds.indexDefs().add("UniqueKey", "k", IndexOption::Unique);
        ds.setIndexName("ByName");
    }

    void field(const char* name, const QVariant& value) {
        ds.fieldByName(QLatin1String(name)).setValue(value);
    }
    // Posts the row in edit or insert; false (and the row cancelled) when its key is refused.
    bool posted() {
        try {
            ds.post();
            return true;
        } catch (const KeyViolation&) {
            ds.cancel();
            return false;
        }
    }
    int anyLiveId() {
        auto it = model.live.begin();
        std::advance(it, std::uniform_int_distribution<int>(0, static_cast<int>(model.live.size()) -
                                                                   1)(random));
        return it->first;
    }
    // The rows the dataset holds, as id -> key and name.
    std::map<int, std::pair<int, QString>> rowsHeld() {
        std::map<int, std::pair<int, QString>> held;
        for (ds.first(); !ds.eof(); ds.next())
            held[ds.fieldByName("id").asInteger()] = {ds.fieldByName("k").asInteger(),
                                                      ds.fieldByName("name").asString()};
        return held;
    }
    std::map<int, std::pair<int, QString>> rowsModelled() const {
        std::map<int, std::pair<int, QString>> rows;
        for (const auto& [id, row] : model.live)
            rows[id] = {row.key, row.name};
        return rows;
    }

    ClientDataSet ds{QStringLiteral("rows")};
    RecordingProvider provider;
    Model model;
    std::mt19937 random{20250101};
    int nextId = 1;
};

TEST_F(ChangeModel, UniqueKeysAndPendingChangesFollowEveryStep) {
    const auto draw = [this](int below) {
        return std::uniform_int_distribution<int>(0, below - 1)(random);
    };
    for (int step = 0; step < 4000; ++step) {
        const int what = model.live.empty() ? 0 : draw(20);
        const int key = draw(40);
        const QString name = QStringLiteral("n%1").arg(draw(8));
        SCOPED_TRACE(testing::Message() << "step " << step << ", kind " << what);
        if (what < 6) { // insert
            const int id = nextId++;
            ds.append();
            field("id", id);
            field("k", key);
            field("name", name);
            const bool expected = !model.keyTaken(key);
            ASSERT_EQ(posted(), expected) << "key " << key;
            if (expected)
                model.live[id] = {id, key, name, 'I', 0, {}, ++model.clock};
        } else if (what < 9) { // a new key for a row
            const int id = anyLiveId();
            ASSERT_TRUE(ds.locate("id", id));
            ds.edit();
            field("k", key);
            const bool expected = !model.keyTaken(key, id);
            ASSERT_EQ(posted(), expected) << "key " << key << " for row " << id;
            if (expected) {
                model.changed(model.live.at(id));
                model.live.at(id).key = key;
            }
        } else if (what < 11) { // a new name, which moves the row among those shown
            const int id = anyLiveId();
            ASSERT_TRUE(ds.locate("id", id));
            ds.edit();
            field("name", name);
            // A cancelled deletion may have brought a key back that another row took since.
            const bool expected = !model.keyTaken(model.live.at(id).key, id);
            ASSERT_EQ(posted(), expected);
            if (expected) {
                model.changed(model.live.at(id));
                model.live.at(id).name = name;
            }
        } else if (what < 12) { // a new key typed, then the edit cancelled
            ASSERT_TRUE(ds.locate("id", anyLiveId()));
            ds.edit();
            field("k", key);
            ds.cancel();
        } else if (what < 15) { // delete
            const int id = anyLiveId();
            ASSERT_TRUE(ds.locate("id", id));
            ds.deleteRecord();
            model.remove(id);
        } else if (what < 16) { // revert one row
            const int id = anyLiveId();
            ASSERT_TRUE(ds.locate("id", id));
            ds.revertRecord();
            model.revert(id);
        } else if (what < 17) { // merge
            ds.mergeChangeLog();
            model.accept();
        } else if (what < 18) { // apply, the refused changes skipped, merged or cancelled
            provider.sent.clear();
            const std::vector<RecordingProvider::Sent> expected = model.changes();
            ASSERT_EQ(ds.applyUpdates(-1), model.apply());
            ASSERT_EQ(provider.sent, expected);
        } else if (what < 19) { // every pending change dropped
            ds.cancelUpdates();
            model.cancel();
        } else { // shown in another order, or in the order added
            ds.setIndexName(ds.indexName().isEmpty() ? QStringLiteral("ByName") : QString());
        }
        ASSERT_EQ(ds.changeCount(), model.pending());
        if (step % 50 == 0)
            ASSERT_EQ(rowsHeld(), rowsModelled());
    }
    // Every key still refuses its repeat, every free one is taken.
    for (int key = 0; key < 40; ++key) {
        const int id = nextId++;
        const bool free = !model.keyTaken(key);
        ds.append();
        field("id", id);
        field("k", key);
        ASSERT_EQ(posted(), free) << "key " << key;
        if (free)
            model.live[id] = {id, key, {}, 'I', 0, {}, ++model.clock};
    }
    EXPECT_EQ(rowsHeld(), rowsModelled());
}

TEST(RowArena, RowsKeepTheirValuesWhileOthersComeAndGo) {
    std::vector<DataRowPtr> rows;
    {
        RowArena arena(3);
        for (int i = 0; i < 5000; ++i) {
            DataRowPtr row = arena.newRow();
            row->values[0] = i;
            row->values[1] = QStringLiteral("text %1").arg(i);
            rows.push_back(std::move(row));
        }
        // Every other row goes, over every block, while rows are still being made.
        for (size_t i = 0; i < rows.size(); i += 2)
            rows[i].reset();
        for (int i = 0; i < 100; ++i)
            rows.push_back(arena.newRow());
    }
    // The arena is gone; its rows are not.
    for (size_t i = 1; i < 5000; i += 2) {
        ASSERT_EQ(rows[i]->values.size(), 3u);
        ASSERT_EQ(rows[i]->values[0].toInt(), static_cast<int>(i));
        ASSERT_EQ(rows[i]->values[1].toString(), QStringLiteral("text %1").arg(i));
        ASSERT_TRUE(rows[i]->values[2].isNull());
    }
    // A row grows beyond the room it was made with and keeps its values.
    rows[1]->values.resize(40);
    rows[1]->values[39] = QStringLiteral("last");
    EXPECT_EQ(rows[1]->values[1].toString(), QStringLiteral("text 1"));
    EXPECT_EQ(rows[1]->values[39].toString(), QStringLiteral("last"));
    rows[3]->values = std::vector<QVariant>{7, 8};
    EXPECT_EQ(rows[3]->values.size(), 2u);
    EXPECT_EQ(rows[3]->values.at(1).toInt(), 8);
    EXPECT_THROW(rows[3]->values.at(2), std::out_of_range);
    rows.clear();
}

} // namespace
