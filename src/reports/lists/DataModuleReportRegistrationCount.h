#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

#include <QObject>

// The count list's choice of package descriptions, each with the factor its lines' counts are
// multiplied by. The table outlives report runs; a description occurs at most once.
class TDataModule_ReportRegistrationCount : public QObject {
    Q_OBJECT
public:
    // Defines the selection table and creates it empty; the line module reads its factors
    // through CountSelection while this module exists.
    explicit TDataModule_ReportRegistrationCount(QObject* owner = nullptr);
    ~TDataModule_ReportRegistrationCount() override;

    pavilo::data::ClientDataSet ClientDataSet_Selection;
    pavilo::data::DataSource DataSource_Selection;

    // With the table's controls disabled, drops a pending edit and every row.
    void ClearOutRecords();
    void FieldFocusItem();
    void GridSetFocus();

private:
    void ClientDataSet_SelectionAfterOpen();
    void ClientDataSet_SelectionPostError(const pavilo::Exception& error);
    void DataSource_SelectionDataChange();
};

extern TDataModule_ReportRegistrationCount* DataModule_ReportRegistrationCount;
