#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

// One write that spans several briefcase tables (a post with its lines and user fields, a
// delete with its cascade) as one unit of their journals: while the unit is open, every
// journal entry is marked with the unit's number and written without a flush; commit flushes
// those journals and then writes and flushes the unit's commit record to the folder's commit
// log ("journal.commits"). Replay applies a marked entry only when its commit record is on
// disk, so that after a crash every table shows the state before the write or after it.
//
// Unit numbers are random 64-bit values, so a stale commit record never vouches for a later
// unit; the commit log is emptied when a unit begins in a folder that holds no journal.
namespace pavilo::data {

class JournalUnit {
public:
    // Opens this process's unit; false (and nothing changes) when one is open already: the
    // open one holds this write as well.
    static bool begin();
    static bool isOpen();
    // Makes the unit durable and closes it; it is closed also when a step fails, which
    // raises DataPacketError naming the journal or the commit log. A unit whose commit
    // failed counts for nothing: its entries are taken out of the journals again where the
    // disk allows, and replay drops what is left of them.
    static void commit();
    // Closes the unit without its commit record (a step of the write failed): as commit()
    // does when it fails.
    static void discard();

    // ---- for the journals -----------------------------------------------------------------
    static QString commitLogPath(const QString& journalPath);
    // Before the open unit's first write to a journal in a folder.
    static void entering(const QString& journalPath);
    // The mark that begins a payload of the open unit.
    static QByteArray entryMark();
    // The journal just written, and where the entry began (its descriptor is duplicated and
    // flushed at commit; the unit's first entry is where a discard cuts the journal back).
    static void written(int fd, const QString& journalPath, qint64 entryStart);
    // The unit of a payload, its mark removed; none for an entry outside any unit.
    static std::optional<quint64> takeMark(QByteArray& payload);
    // The units whose commit record is on disk beside the journal. Raises DataPacketError
    // naming the commit log when it is damaged.
    static QSet<quint64> committedUnits(const QString& journalPath);
};

} // namespace pavilo::data
