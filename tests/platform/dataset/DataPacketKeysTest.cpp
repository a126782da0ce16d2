// A briefcase file's rows must hold their keys: the refusal names the first row that breaks
// one, the row it repeats, or the key field it lacks.
#include "platform/dataset/DataPacketKeys.h"

#include "platform/dataset/DataSetError.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

// One row set checked against its keys, with the refusal expected after the common message prefix;
// an empty refusal means checkPacketKeys must return without throwing.
struct KeyCase {
    const char* name;
    std::vector<std::vector<QVariant>> rows; // k, t, d (the id before them is the row's place)
    PacketKeys keys;
    QString refusal; // empty: the rows are taken
};

// Each row gets its 1-based place as id ahead of its case's k, t and d values, so the third row
// appears in a refusal as "row 3 (id 3)". The ids restart at 1 for every packet built.
DataPacket packetOf(const std::vector<std::vector<QVariant>>& rows) {
    DataPacket packet;
    packet.fields.add("id", FieldType::Integer);
    packet.fields.add("k", FieldType::LargeInt);
    packet.fields.add("t", FieldType::String, 20);
    packet.fields.add("d", FieldType::Float);
    int place = 0;
    for (const std::vector<QVariant>& values : rows) {
        std::vector<QVariant> placed{++place};
        placed.insert(placed.end(), values.begin(), values.end());
        packet.rows.push_back(newDataRow(std::move(placed)));
    }
    return packet;
}

// The second member tells the kinds apart: the cases below show that a primary key refuses a row
// missing a value in any of its fields, while a unique key passes over such a row.
PacketKey primary(const QStringList& fields) {
    return {fields, true};
}
PacketKey unique(const QStringList& fields) {
    return {fields, false};
}

TEST(DataPacketKeys, RowsBreakingAKeyAreRefusedByTheFirstThatBreaksIt) {
    const QVariant none;
    // The largest qlonglong, so the refusal must quote the repeated key to its last digit.
    const qlonglong big = Q_INT64_C(9223372036854775807);
    // Row order decides which refusal is given: the first row that breaks a rule is named, whether
    // it repeats a key or lacks a value. Texts compare case-sensitively, 1.5 and 1.50 are the same
    // double, and an empty text counts as no value in a primary key. The key "K" finds field k,
    // and its message keeps the key's own spelling.
    const KeyCase cases[] = {
        {"distinct numbers", {{1, "a", 0.5}, {2, "a", 0.5}, {3, "a", 0.5}}, {primary({"k"})}, {}},
        {"a repeated number",
         {{7, "a", none}, {3, "b", none}, {7, "c", none}},
         {primary({"k"})},
         "row 3 (id 3) repeats the key k = 7 of row 1"},
        {"a repeated largest number",
         {{big, "a", none}, {big, "b", none}},
         {primary({"K"})},
         "row 2 (id 2) repeats the key K = 9223372036854775807 of row 1"},
        {"a repeated negative number",
         {{-5, "a", none}, {5, "a", none}, {-5, "a", none}},
         {primary({"k"})},
         "row 3 (id 3) repeats the key k = -5 of row 1"},
        {"a number and a text, each repeated alone",
         {{1, "a", none}, {1, "b", none}, {2, "a", none}},
         {primary({"k", "t"})},
         {}},
        {"a number and a text repeated together",
         {{1, "a", none}, {1, "b", none}, {1, "a", none}},
         {primary({"k", "t"})},
         "row 3 (id 3) repeats the key k,t = 1,a of row 1"},
        {"texts differing in case only", {{1, "a", none}, {2, "A", none}}, {primary({"t"})}, {}},
        {"a float written two ways",
         {{1, "a", 1.5}, {2, "b", 1.50}},
         {primary({"d"})},
         "row 2 (id 2) repeats the key d = 1.5 of row 1"},
        {"a repeat before a row without a value",
         {{5, "a", none}, {5, "b", none}, {none, "c", none}},
         {primary({"k"})},
         "row 2 (id 2) repeats the key k = 5 of row 1"},
        {"a row without a value before a repeat",
         {{5, "a", none}, {none, "b", none}, {5, "c", none}},
         {primary({"k"})},
         "row 2 (id 2) has no value in its key field k"},
        {"an empty text in the primary key",
         {{1, "a", none}, {2, "", none}},
         {primary({"k", "t"})},
         "row 2 (id 2) has no value in its key field t"},
        {"a unique key binds only rows holding all of its fields",
         {{1, none, none}, {1, none, none}, {1, "a", none}},
         {unique({"k", "t"})},
         {}},
        {"a unique key repeated",
         {{1, "a", none}, {2, none, none}, {1, "a", none}},
         {unique({"k", "t"})},
         "row 3 (id 3) repeats the key k,t = 1,a of row 1"},
        {"the second key repeated",
         {{1, "a", none}, {2, "a", none}},
         {primary({"k"}), unique({"t"})},
         "row 2 (id 2) repeats the key t = a of row 1"},
        {"a key field the file lacks",
         {{1, "a", none}},
         {primary({"k"}), unique({"zz"})},
         "the file has no field zz of its key"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, so ids in the expected messages count from 1.
        const DataPacket packet = packetOf(c.rows);
        try {
            checkPacketKeys(packet, c.keys, QStringLiteral("keys.xml"));
            // Reached only when nothing was thrown, which only a case expecting no refusal allows.
            EXPECT_TRUE(c.refusal.isEmpty()) << "taken";
        } catch (const DataPacketError& e) {
            // The whole message is compared, so the row numbers, ids, key spelling and value text
            // must match exactly.
            EXPECT_EQ(e.message(),
                      QStringLiteral("Cannot read data file \"keys.xml\": ") + c.refusal);
        }
    }
}

// Many rows, one repeat far apart: found and named however the rows are held.
TEST(DataPacketKeys, ARepeatAmongManyRowsIsNamed) {
    // Row i+1 holds k = i and t = "t<i>", so every key is distinct until the last row.
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < 50000; ++i)
        rows.push_back({i, QStringLiteral("t%1").arg(i), QVariant()});
    // Row 50,001 repeats the pair of i = 123, which stands in row 124 because rows count from 1.
    rows.push_back({123, QStringLiteral("t123"), QVariant()});
    const DataPacket packet = packetOf(rows);
    try {
        // Both key fields must match for this to count as a repeat, and k alone also repeats here.
        checkPacketKeys(packet, {primary({"k", "t"})}, QStringLiteral("many.xml"));
        ADD_FAILURE() << "taken";
    } catch (const DataPacketError& e) {
        // endsWith, because the message begins with the prefix that names the file.
        EXPECT_TRUE(e.message().endsWith("row 50001 (id 50001) repeats the key k,t = 123,t123 "
                                         "of row 124"))
            << e.message().toStdString();
    }
}

} // namespace
