#pragma once

#include "records/EntityDataModule.h"

class QWidget;

// The organiser's free notes: table APPLICATION_NOTES (note_key, the unique note
// identification; note_blob, the note as rich text), read whole in the store's order. Only
// the notes screen opens it. Every post and delete is applied at once; an identification
// that another note holds is refused before the post on every store.
//
// Without a connected server the notes live in their own briefcase file
// "cdsAPPLICATION_NOTES.xml", made empty when missing and written when the screen closes;
// the shared connection is never opened for them. The bulk briefcase steps do not know the
// file.
class TDataModule_APPLICATIONNOTES : public EntityDataModule {
    Q_OBJECT
public:
    explicit TDataModule_APPLICATIONNOTES(QObject* owner = nullptr);
    ~TDataModule_APPLICATIONNOTES() override;

    TSQLDataSet& SQLDataSet_ApplicationNotes;
    pavilo::data::DataSetProvider& DataSetProvider_ApplicationNotes;
    pavilo::data::ClientDataSet& ClientDataSet_ApplicationNotes;
    pavilo::data::DataSource& DataSource_ApplicationNotes;

    bool DataSetOpen() override;
    void SetCommonSettings(pavilo::data::DataSet* dataSet) override;
    QWidget* Screen() const override;

    static EntityDefinition NotesDefinition();

protected:
    void CheckRequiredFields(pavilo::data::DataSet& dataSet) override;

private:
    // The note other than the current row that holds the identification; false when none.
    bool IdentificationTaken(pavilo::data::DataSet& dataSet, const QString& identification);
};

extern TDataModule_APPLICATIONNOTES* DataModule_APPLICATIONNOTES;
// The notes screen while it exists.
extern QWidget* Form_ApplicationNotes;
