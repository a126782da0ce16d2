#pragma once

#include "platform/core/Exception.h"

#include <QString>
#include <QStringList>

// Raised when the staging folder cannot be made or the swap cannot be done; the data folder
// is then as it was.
PAVILO_DECLARE_EXCEPTION(EStagingError, pavilo::Exception)

// A folder beside the data folder that a restore fills and checks before it becomes the
// data folder in one step. The folder (afterwards holding the previous data) is removed
// when the staging goes.
class RestoreStaging {
public:
    // Makes the staging folder beside dataFolder. Raises EStagingError.
    explicit RestoreStaging(const QString& dataFolder);
    ~RestoreStaging();
    RestoreStaging(const RestoreStaging&) = delete;
    RestoreStaging& operator=(const RestoreStaging&) = delete;

    // The staging folder, ending in "/".
    QString folder() const { return staging_ + QLatin1Char('/'); }

    // Makes the staging folder's files the data folder's: files of the data folder that the
    // staging folder lacks are kept. With exchange, both folders swap places in one step
    // (files the staging lacks are hard-linked into it first); without, or where the file
    // system cannot exchange, each file is renamed into place and every one is put back
    // when a rename fails. Files named in superseded (companions of a restored file, such
    // as a database's write-ahead log) are not kept. Raises EStagingError with the data
    // folder as it was.
    void SwapIn(bool exchange = true, const QStringList& superseded = {});

private:
    bool ExchangeFolders(const QStringList& superseded);
    void RenameFilesIntoPlace(const QStringList& superseded);

    QString dataFolder_; // without the trailing "/"
    QString staging_;
    bool swapped_ = false;
};
