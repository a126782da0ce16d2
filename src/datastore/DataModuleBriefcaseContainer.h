#pragma once

#include "platform/core/Exception.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

// Raised when the briefcase files could not be copied into the server; the server is then
// left as it was before the copy began, and the message says which table failed and why.
PAVILO_DECLARE_EXCEPTION(EBriefcaseConversionError, pavilo::Exception)

// The briefcase container: the operations that concern all 26 briefcase files at once.
// It writes every file from the server, copies every file into the server, tests that
// every file is present and readable, tests whether the server's master tables are empty,
// and reads the sizes of thirteen text fields of the open store into the size settings.
// The tables and their modules are listed in BriefcaseTableModules.
class TDataModule_BRIEFCASECONTAINER : public QObject {
    Q_OBJECT
public:
    // Needs DataModule_Database.
    explicit TDataModule_BRIEFCASECONTAINER(QObject* owner = nullptr);
    ~TDataModule_BRIEFCASECONTAINER() override;

    // Writes every table from the server to its briefcase file (while connected).
    void LocalDataSetGenerate();

    // Copies every briefcase file into the server, in one transaction of the shared
    // connection: either every row of every file reaches the server, or none does and
    // EBriefcaseConversionError says why. The briefcase files are only read.
    void LocalDataSetSaveToServer();

    // True when every one of the 26 files exists, opens and holds its table's fields; the
    // problems go to ConnectionMessages. The files are only read.
    bool LocalDataSetsAccessible();

    // Counts one attempt; when the file exists, opens and closes it on the dataset (never
    // writing it) and counts one completion; otherwise, or when it cannot be opened or
    // lacks a field of the table (when the table is given), records the problem.
    void EvaluateCDSIntegrity(int& attempts, int& completes, pavilo::data::ClientDataSet& dataSet,
                              const QString& fileName, const QString& tableName = QString());

    // True when the server's six master tables are all empty (SQLConnection_Application
    // connected).
    bool EvaluateServerContent();

    // Reads the storage sizes of the thirteen text fields (dbpwNameBusiness and its
    // siblings) from the open store: the server's catalogue while connected, else the
    // briefcase files, whose sizes the last test of the files saw unless a file changed since.
    void SetPhysicalSizeVariables();

private:
    // What the test of the files saw of a file that opened: its stamp and the storage size of
    // each of its fields, by name in lower case.
    struct CheckedFile {
        QString fileName;
        QDateTime modified;
        qint64 bytes = 0;
        QHash<QString, int> fieldSizes;
    };
    // The storage sizes of a table's fields, read from the server while connected, else taken
    // from the test of its file when the file is as the test saw it, else read from the file.
    QHash<QString, int> FieldSizesOf(const QString& tableName);

    QHash<QString, CheckedFile> checkedFiles_; // by table name
};

// Created by the program body after the system-use module; empty before and after.
extern TDataModule_BRIEFCASECONTAINER* DataModule_BRIEFCASECONTAINER;
