#pragma once

// A fresh store of one kind for the tests that run the program's modules on it: a folder of its
// own holding the program's data folder, the trace module with its window shown (so that lines
// are written and can be read back), and the store, made from a definition script: the briefcase
// files (an empty file per table of the SQLite script, or none), an SQLite file, an embedded
// Firebird file, or a database on the Firebird or MariaDB server that ./test.sh starts (the
// InterBase store in its "host/port:path" form).
//
// A fixture derives from it: its constructor creates the modules it needs into their globals
// (connectProgram() connects the program's shared connection to the store) and its destructor
// frees them; restart() frees and creates them again, as a new run of the program does.

#include "platform/dataset/DataSetProvider.h"
#include "support/TestDatabases.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>

class TDataModule_Debug;

namespace pavilo::test {

class TestStore {
public:
    struct Setup {
        // The definition script of a kind; the briefcase files take the tables of the SQLite one.
        std::function<QString(StoreKind)> definitions;
        // The briefcase store starts with an empty file per table (otherwise with no file).
        bool emptyBriefcaseFiles = true;
        // The data folder within the store's folder.
        QString dataFolder = QStringLiteral("data/");
        // A file store (SQLite, embedded Firebird) lies in the data folder under this name, as
        // the program keeps it, and only the program attaches to it; when empty it lies in the
        // sandbox under a fresh name.
        QString storeFileName;
        // The program's data-store mode is the kind's while the store lives.
        bool setsStoreMode = false;
    };

    TestStore(StoreKind kind, Setup setup);
    virtual ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    StoreKind kind() const { return kind_; }
    // The program works on a server, not on the briefcase files.
    bool serverWork() const { return kind_ != StoreKind::Briefcase; }
    // The program's data-store mode of a kind (the briefcase files: the demonstration's).
    static std::uint32_t storeMode(StoreKind kind);

    // Frees the modules and creates them again (connecting anew), as a new run does.
    virtual void restart();

    // The store's own folder (ending in "/"); the data folder lies in it.
    QString folder() const;
    QString briefcaseFile(const QString& table) const;
    // The database of a server store; none for the briefcase files.
    const TestDatabase* database() const { return database_.get(); }
    // Gives the briefcase store a fresh database of the kind, made from the definitions, which
    // the program connects to from its next connectProgram() on (a run that reaches a server).
    void addDatabase(StoreKind kind);

    // Trace lines written since the last clear.
    QStringList traceLines() const;
    void clearTrace();

    // Rows of a table as the store holds them now: read through a second connection on a
    // server, from the briefcase file otherwise. Field names in lower case.
    QList<QVariantMap> storedRows(const QString& table) const;
    QList<QVariantMap> storedRows(const QString& table, const QString& field,
                                  const QVariant& value) const;
    // Runs a statement on a server store through a second connection (nothing on the briefcase
    // files).
    void execute(const QString& statement) const;
    // Ends the program's shared connection from the server's side, as a stopped server
    // does: the program learns it at its next statement (MariaDB and the Firebird server).
    void cutProgramConnection() const;

    // The server of a server store: its host and port.
    QString serverHost() const;
    int serverPort() const;
    // From the next connectProgram() on, the program's connection reaches the server through
    // another address ("host:port", a relay of the test's own) and waits at most
    // `timeoutSeconds` for it (MariaDB). The test's own readings (storedRows, execute) go to
    // the server directly.
    void routeProgramConnection(const QString& hostAndPort, int timeoutSeconds);

    // While it lives, the step runs once, right before the provider's next apply reaches the
    // server (inside the write's transaction); the provider's own step then runs as before.
    class AtApply {
    public:
        AtApply(data::DataSetProvider& provider, std::function<void()> step);
        ~AtApply();
        AtApply(const AtApply&) = delete;
        AtApply& operator=(const AtApply&) = delete;
        bool done() const { return done_; }

    private:
        data::DataSetProvider& provider_;
        std::function<void(data::UpdateData&)> ownStep_;
        bool done_ = false;
    };

    // While it lives, the program's connection is ended once, right before the provider's next
    // apply reaches the server (inside the write's transaction).
    class CutAtApply : public AtApply {
    public:
        CutAtApply(const TestStore& store, data::DataSetProvider& provider)
            : AtApply(provider, [&store] { store.cutProgramConnection(); }) {}
        bool cut() const { return done(); }
    };

protected:
    virtual void createModules() = 0;
    virtual void releaseModules() = 0;
    // Points the program's shared connection (the data-store module's) at the store and
    // connects it; on the briefcase files it stays closed.
    void connectProgram() const;

private:
    void writeEmptyBriefcaseFiles();

    StoreKind kind_;
    Setup setup_;
    QTemporaryDir folder_;
    QString programAddress_;
    int programTimeoutSeconds_ = 0;
    std::unique_ptr<TDataModule_Debug> debug_;
    std::unique_ptr<TestDatabase> database_;
};

} // namespace pavilo::test
