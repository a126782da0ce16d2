// A write of several briefcase tables that the disk refuses part way, for the refusal test
// (built only for tests); the writes are those of BriefcaseWrites.h.
//
//   briefcase_refusal_driver <write> <disk> <folder>
//
// runs the write on copies of the demonstration show in the folder, each in a process of its
// own, and makes the disk refuse it right before each of its disk steps in turn (one run per
// step):
//   full      the process may write no further byte to any file (a file-size limit of 0:
//             EFBIG), as a disk that is full;
//   tmpfs     a small filesystem of its own (tmpfs in a private mount namespace) filled to
//             the last byte (ENOSPC); needs the right to mount, else "SKIP <why>";
//   readonly  the data folder and its files become read-only for the process (which runs as
//             an unprivileged user when the driver runs as root).
// After a refusal the process checks that every table the write touches holds in memory what
// it held before the press, that the screen's row is in edit or insert with what was typed
// (or, for a delete, still there) and that the editing copies hold what was typed; then the
// disk takes writes again and the process either ends (cleanly, closing the screens and
// writing the files, or killed), or presses the button again and is killed after the write.
// The driver then reads the tables as a new run does and compares them with the tables of a
// run that ended without the write or with it whole. It says one line per run:
//   "CASE <step> <ending> refused|through" and "PROBLEM <what>" for each thing found wrong,
// and at the end "REFUSED <runs refused> OF <runs>".
#include "datastore/BriefcaseTableModules.h"
#include "platform/core/Exception.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/JournalDisk.h"
#include "platform/dataset/MemTable.h"
#include "program/ProgramFolders.h"
#include "records/BriefcaseWrites.h"
#include "records/DemonstrationShow.h"
#include "records/EntityDataModule.h"
#include "records/notes/DataModuleApplicationNotes.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pd = pavilo::data;
namespace briefcase = pavilo::test::briefcase;

namespace {

enum class Disk { Full, Tmpfs, ReadOnly };
enum class Ending { Reference, Close, Kill, Again };

const char* endingName(Ending ending) {
    switch (ending) {
    case Ending::Reference:
        return "reference";
    case Ending::Close:
        return "close";
    case Ending::Kill:
        return "kill";
    case Ending::Again:
        return "again";
    }
    return "";
}

constexpr uid_t kUnprivileged = 65534; // "nobody"

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// ---- the disk saying no -----------------------------------------------------------------

struct DiskRefusal {
    Disk disk = Disk::Full;
    QString root;   // the tmpfs, or the folder the runs use
    QString folder; // the data folder of the run
    rlimit limit{};
    bool filled = false;

    QString filler() const { return root + QStringLiteral("/filler"); }

    void refuse() {
        if (filled)
            return;
        filled = true;
        switch (disk) {
        case Disk::Full: {
            rlimit none = limit;
            none.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &none);
            break;
        }
        case Disk::Tmpfs: {
            // Every byte taken: large pieces first, then smaller ones down to one byte.
            const int fd = ::open(QFile::encodeName(filler()).constData(),
                                  O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            const QByteArray piece(1 << 20, 'x');
            for (qsizetype size = piece.size(); fd >= 0 && size > 0; size /= 2) {
                while (::write(fd, piece.constData(), static_cast<size_t>(size)) > 0) {
                }
            }
            if (fd >= 0)
                ::close(fd);
            break;
        }
        case Disk::ReadOnly:
            setWritable(false);
            break;
        }
    }

    void release() {
        if (!filled)
            return;
        filled = false;
        switch (disk) {
        case Disk::Full:
            ::setrlimit(RLIMIT_FSIZE, &limit);
            break;
        case Disk::Tmpfs:
            QFile::remove(filler());
            break;
        case Disk::ReadOnly:
            setWritable(true);
            break;
        }
    }

    void setWritable(bool writable) const {
        QDirIterator files(folder, QDir::Files | QDir::Hidden);
        while (files.hasNext())
            ::chmod(QFile::encodeName(files.next()).constData(), writable ? 0644 : 0444);
        ::chmod(QFile::encodeName(folder).constData(), writable ? 0755 : 0555);
    }
};

// A filesystem of the driver's own: a private mount namespace with a small tmpfs on the root
// folder. False, with the reason, where mounting is not allowed.
bool mountPrivateTmpfs(const QString& root, QString& why) {
    if (::unshare(CLONE_NEWNS) != 0) {
        why = QStringLiteral("no private mount namespace here (unshare: %1)").arg(systemError());
        return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = QStringLiteral("mounts cannot be made private here (%1)").arg(systemError());
        return false;
    }
    QDir().mkpath(root);
    if (::mount("pavilo-refusal", QFile::encodeName(root).constData(), "tmpfs",
                MS_NOSUID | MS_NODEV, "size=16m,mode=0755") != 0) {
        why = QStringLiteral("no tmpfs can be mounted here (%1)").arg(systemError());
        return false;
    }
    return true;
}

// Whether a process of this one may become the unprivileged user (a container may not allow
// it); else the reason.
bool canRunUnprivileged(QString& why) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setgroups(0, nullptr) == 0 && ::setgid(kUnprivileged) == 0 &&
                        ::setuid(kUnprivileged) == 0
                    ? 0
                    : errno);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    why = QStringLiteral("a process cannot become another user here (%1)")
              .arg(QString::fromLocal8Bit(
                  std::strerror(WIFEXITED(status) ? WEXITSTATUS(status) : EPERM)));
    return false;
}

void handTo(const QString& folder, uid_t user) {
    QDirIterator entries(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        (void)::chown(QFile::encodeName(entries.next()).constData(), user, user);
    (void)::chown(QFile::encodeName(folder).constData(), user, user);
}

// ---- what the tables and the screen hold ------------------------------------------------

pd::ClientDataSet& tableOf(const QString& table) {
    if (table == u"APPLICATION_NOTES")
        return DataModule_APPLICATIONNOTES->ClientDataSet_ApplicationNotes;
    static std::vector<std::unique_ptr<BriefcaseTableModule>> modules;
    modules.push_back(BriefcaseModuleFor(table));
    return modules.back()->ClientDataSet();
}

struct Held {
    QMap<QString, QString> tables; // every row of each table in memory, pending ones included
    QMap<QString, QString> copies; // the rows of each editing copy
    QString row;                   // the screen's row as shown (typed values)
    pd::DataSetState state = pd::DataSetState::dsInactive;
};

// The values a row shows, stamps and calculated fields left out.
QString rowShown(pd::DataSet& dataSet, const briefcase::Write& write) {
    QStringList values;
    for (const pd::Field* field : dataSet.fields()) {
        if (field->isCalculated() || field->dataType() == pd::FieldType::DateTime ||
            field->dataType() == pd::FieldType::TimeStamp ||
            field->fieldName().compare(write.newKeyField, Qt::CaseInsensitive) == 0)
            continue;
        values << field->fieldName() + QLatin1Char('=') + field->asString();
    }
    return values.join(QLatin1Char('|'));
}

// A table no module holds open (a write worked on it beside its module), as the next run
// reads it: its file with its journal, read from a copy so that the folder stays as it is.
QString closedTableState(const briefcase::Write& write, const QString& table, const QString& folder,
                         const QString& scratch) {
    const QString copy = scratch + QStringLiteral("/closed");
    QDir(copy).removeRecursively();
    QDir().mkpath(copy);
    const QString file = QStringLiteral("cds") + table + QStringLiteral(".xml");
    for (const QString& name :
         {file, file + QStringLiteral(".journal"), QStringLiteral("journal.commits")})
        QFile::copy(folder + QLatin1Char('/') + name, copy + QLatin1Char('/') + name);
    const QString state = briefcase::fileState(copy, table, write);
    QDir(copy).removeRecursively();
    return state;
}

Held held(const briefcase::Write& write, const QString& folder, const QString& scratch) {
    Held now;
    for (const QString& table : write.tables) {
        pd::ClientDataSet& rows = tableOf(table);
        if (!rows.active()) {
            now.tables.insert(table, closedTableState(write, table, folder, scratch));
            continue;
        }
        // Saved whole (every row, not only the master's), then read as a file is read.
        rows.saveToFile(scratch + QStringLiteral("/cds") + table + QStringLiteral(".xml"));
        now.tables.insert(table, briefcase::fileState(scratch, table, write));
        QFile::remove(scratch + QStringLiteral("/cds") + table + QStringLiteral(".xml"));
    }
    for (EntityDataModule* module : write.copies()) {
        if (pd::MemTable* copy = module->EditingCopy(); copy && copy->active()) {
            const pd::Bookmark at = copy->bookmark();
            now.copies.insert(module->Definition().tableName, briefcase::rowsState(*copy, write));
            if (copy->bookmarkValid(at))
                copy->gotoBookmark(at);
        }
    }
    pd::ClientDataSet& owner = write.owner()->ClientDataSet();
    now.row = rowShown(owner, write);
    now.state = owner.state();
    return now;
}

// ---- one run ----------------------------------------------------------------------------

struct Run {
    QString writeName;
    Disk disk = Disk::Full;
    QString root;
    QString folder;
    QString scratch;
    QString afterFolder; // the tables of the write gone through whole
    int step = 0;        // the disk step refused (0: none)
    Ending ending = Ending::Reference;
    bool unprivileged = false;
};

[[noreturn]] void runProcess(const Run& run, int resultFd) {
    const auto report = [resultFd](const QString& line) {
        const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
        (void)::write(resultFd, bytes.constData(), static_cast<size_t>(bytes.size()));
    };
    if (run.unprivileged && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivileged) != 0 ||
                             ::setuid(kUnprivileged) != 0)) {
        report(QStringLiteral("PROBLEM cannot run as an unprivileged user: ") + systemError());
        ::_exit(1);
    }
    ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run.scratch));
    qputenv("HOME", QFile::encodeName(run.scratch));
    int argc = 1;
    char name[] = "briefcase_refusal_driver";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    ProgramDataPath = run.folder + QLatin1Char('/');
    const briefcase::Write& write = briefcase::writes()[run.writeName];
    DiskRefusal disk;
    disk.disk = run.disk;
    disk.root = run.root;
    disk.folder = run.folder;
    ::getrlimit(RLIMIT_FSIZE, &disk.limit);
    try {
        {
            const briefcase::Modules modules;
            write.prepare();
            if (run.ending == Ending::Reference && run.step < 0) {
                report(QStringLiteral("THROUGH"));
                ::_exit(0); // closing the screens without the write
            }
            const Held before = held(write, run.folder, run.scratch);
            int steps = 0;
            pd::journal_disk::setBeforeDiskStep([&] {
                if (++steps == run.step)
                    disk.refuse();
            });
            const QString error = [&] {
                try {
                    write.act();
                } catch (const pd::Abort&) {
                    return QStringLiteral("(aborted)");
                } catch (const pavilo::Exception& e) {
                    return e.message();
                }
                return QString();
            }();
            pd::journal_disk::setBeforeDiskStep(nullptr);
            disk.release();
            if (run.ending == Ending::Reference)
                report(QStringLiteral("STEPS %1").arg(steps));
            if (error.isEmpty()) {
                report(QStringLiteral("THROUGH"));
            } else {
                report(QStringLiteral("REFUSED ") + error.section(QLatin1Char('\n'), 0, 0));
                const Held after = held(write, run.folder, run.scratch);
                for (const QString& table : write.tables) {
                    if (after.tables.value(table) != before.tables.value(table))
                        report(
                            QStringLiteral("PROBLEM table %1 in memory is not as before "
                                           "the press: %2 instead of %3")
                                .arg(table, after.tables.value(table), before.tables.value(table)));
                }
                for (auto it = before.copies.cbegin(); it != before.copies.cend(); ++it) {
                    if (after.copies.value(it.key()) != it.value())
                        report(QStringLiteral("PROBLEM the editing copy of %1 lost what was "
                                              "typed")
                                   .arg(it.key()));
                }
                if (after.row != before.row || after.state != before.state)
                    report(QStringLiteral("PROBLEM the screen's row is not as typed: %1 (%2) "
                                          "instead of %3 (%4)")
                               .arg(after.row, pd::stateName(after.state), before.row,
                                    pd::stateName(before.state)));
                const QString said = write.deletes ? QStringLiteral("The delete was not done")
                                                   : QStringLiteral("The post was not saved");
                if (!error.startsWith(said))
                    report(
                        QStringLiteral("PROBLEM the box does not say \"%1\": %2").arg(said, error));
                if (run.ending == Ending::Again) {
                    try {
                        write.act();
                    } catch (const pavilo::Exception& e) {
                        report(QStringLiteral("PROBLEM the press once the disk took writes "
                                              "again failed: ") +
                               e.message());
                    }
                }
            }
            if (run.ending == Ending::Again || (run.ending == Ending::Close && error.isEmpty())) {
                const Held saved = held(write, run.folder, run.scratch);
                for (const QString& table : write.tables) {
                    const QString whole = briefcase::fileState(run.afterFolder, table, write);
                    if (saved.tables.value(table) != whole)
                        report(QStringLiteral("PROBLEM table %1 in memory after the write is "
                                              "%2, the write whole gives %3")
                                   .arg(table, saved.tables.value(table), whole));
                }
            }
            if (run.ending == Ending::Kill || run.ending == Ending::Again)
                ::kill(::getpid(), SIGKILL);
            // A clean end, as when the program is asked to end: what was not posted is
            // dropped, the screens close and every table is written.
            write.owner()->CancelUnpostedEdit();
        }
    } catch (const pavilo::Exception& e) {
        report(QStringLiteral("PROBLEM ") + e.message());
    }
    ::_exit(0);
}

// Runs one process and gives what it reported.
QStringList runOnce(const Run& run) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {QStringLiteral("PROBLEM pipe: ") + systemError()};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        runProcess(run, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    QByteArray output;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        output.append(buffer, got);
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    QStringList said = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only the runs' own SIGKILL ends them by a signal.
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        said << QStringLiteral("PROBLEM the run ended by signal %1").arg(WTERMSIG(status));
    return said;
}

QMap<QString, QString> tablesOnDisk(const QString& folder, const briefcase::Write& write) {
    QMap<QString, QString> states;
    for (const QString& table : write.tables)
        states.insert(table, briefcase::fileState(folder, table, write));
    return states;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc != 4 || !briefcase::writes().contains(QString::fromLocal8Bit(argv[1])) ||
        (std::strcmp(argv[2], "full") != 0 && std::strcmp(argv[2], "tmpfs") != 0 &&
         std::strcmp(argv[2], "readonly") != 0)) {
        std::fputs("usage: briefcase_refusal_driver <write> full|tmpfs|readonly <folder>\n",
                   stderr);
        return 2;
    }
    Run base;
    base.writeName = QString::fromLocal8Bit(argv[1]);
    base.disk = std::strcmp(argv[2], "full") == 0    ? Disk::Full
                : std::strcmp(argv[2], "tmpfs") == 0 ? Disk::Tmpfs
                                                     : Disk::ReadOnly;
    base.root = QString::fromLocal8Bit(argv[3]);
    // Runs as root cannot be refused a folder by its mode: they run as another user, in a
    // folder of their own that this user may reach.
    base.unprivileged = base.disk == Disk::ReadOnly && ::geteuid() == 0;
    QTemporaryDir reachable(QDir::tempPath() + QStringLiteral("/pavilo-refusal-XXXXXX"));
    if (base.unprivileged) {
        if (!reachable.isValid()) {
            briefcase::say(QStringLiteral("PROBLEM no folder for the unprivileged runs"));
            return 1;
        }
        ::chmod(QFile::encodeName(reachable.path()).constData(), 0755);
        base.root = reachable.path();
    }
    QString why;
    if (base.unprivileged && !canRunUnprivileged(why)) {
        briefcase::say(QStringLiteral("SKIP ") + why);
        return 0;
    }
    if (base.disk == Disk::Tmpfs && !mountPrivateTmpfs(base.root, why)) {
        briefcase::say(QStringLiteral("SKIP ") + why);
        return 0;
    }
    QDir().mkpath(base.root);
    const briefcase::Write& write = briefcase::writes()[base.writeName];
    const auto prepareFolders = [&](Run& run, const QString& name) {
        run.folder = base.root + QLatin1Char('/') + name;
        run.scratch = base.root + QLatin1Char('/') + name + QStringLiteral("-scratch");
        pavilo::test::copyDemonstrationShow(run.folder);
        QDir(run.scratch).removeRecursively();
        QDir().mkpath(run.scratch);
        if (run.unprivileged) {
            handTo(run.folder, kUnprivileged);
            handTo(run.scratch, kUnprivileged);
        }
    };

    // The tables as the press finds them, and as the write leaves them whole.
    Run before = base;
    before.step = -1;
    prepareFolders(before, QStringLiteral("before"));
    runOnce(before);
    const QMap<QString, QString> stateBefore = tablesOnDisk(before.folder, write);
    Run whole = base;
    prepareFolders(whole, QStringLiteral("after"));
    const QStringList wholeSaid = runOnce(whole);
    const QStringList stepLines = wholeSaid.filter(QStringLiteral("STEPS "));
    if (stepLines.size() != 1 || !wholeSaid.contains(QStringLiteral("THROUGH"))) {
        briefcase::say(QStringLiteral("PROBLEM the write without a refusal: ") +
                       wholeSaid.join(QStringLiteral("; ")));
        return 1;
    }
    const QMap<QString, QString> stateAfter = tablesOnDisk(whole.folder, write);
    if (stateAfter == stateBefore) {
        briefcase::say(QStringLiteral("PROBLEM the write changes nothing"));
        return 1;
    }
    const int steps = stepLines.first().mid(6).toInt();

    int runs = 0;
    int refused = 0;
    // One run per step, the endings taking turns: a clean end, pressing again, a kill,
    // pressing again, ...
    const Ending turns[] = {Ending::Close, Ending::Again, Ending::Kill, Ending::Again};
    for (int step = 1; step <= steps; ++step) {
        const Ending ending = turns[(step - 1) % 4];
        Run run = base;
        run.step = step;
        run.ending = ending;
        run.afterFolder = whole.folder;
        prepareFolders(run, QStringLiteral("run"));
        const QStringList said = runOnce(run);
        const bool wasRefused =
            !said.filter(QRegularExpression(QStringLiteral("^REFUSED"))).isEmpty();
        ++runs;
        refused += wasRefused ? 1 : 0;
        briefcase::say(
            QStringLiteral("CASE %1 %2 %3")
                .arg(step)
                .arg(QString::fromLatin1(endingName(ending)),
                     wasRefused ? QStringLiteral("refused") : QStringLiteral("through")));
        for (const QString& line : said) {
            if (line.startsWith(QStringLiteral("PROBLEM")) ||
                line.startsWith(QStringLiteral("REFUSED")))
                briefcase::say(QStringLiteral("  ") + line);
        }
        if (!wasRefused && !said.contains(QStringLiteral("THROUGH")))
            briefcase::say(QStringLiteral("PROBLEM the run ended without a word: ") +
                           said.join(QStringLiteral("; ")));
        // What a new run finds: nothing of a refused write, unless it was pressed again.
        const bool expectAfter = !wasRefused || ending == Ending::Again;
        const QMap<QString, QString> found = tablesOnDisk(run.folder, write);
        for (const QString& table : write.tables) {
            const QString expected = (expectAfter ? stateAfter : stateBefore).value(table);
            if (found.value(table) != expected)
                briefcase::say(QStringLiteral("PROBLEM step %1 %2: table %3 on disk is %4, "
                                              "expected %5 (%6)")
                                   .arg(step)
                                   .arg(QString::fromLatin1(endingName(ending)), table,
                                        found.value(table), expected,
                                        expectAfter ? QStringLiteral("the write whole")
                                                    : QStringLiteral("as before")));
        }
        QDir(run.folder).removeRecursively();
        QDir(run.scratch).removeRecursively();
    }
    briefcase::say(QStringLiteral("REFUSED %1 OF %2").arg(refused).arg(runs));
    return 0;
}
