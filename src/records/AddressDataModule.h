#pragma once

#include "records/applicationfields/UserFieldDataModule.h"

#include <QString>

// The addresses of a party (member or vendor): one row per party and address kind
// (0 mailing, 1 shipping, 2 other) in a table whose fields share a prefix
// ("cstmr" gives cstmr_address_id_key, cstmr_address_1 ... cstmr_address_use), a detail of
// the party module. The party's screen edits a copy that always holds the three kinds, one
// per address tab; after each applied post of the party its address rows are rewritten from
// the copy.
class AddressDataModule : public UserFieldDataModule {
    Q_OBJECT
public:
    void PopulateProxy() override;
    void UpdatePhysicalFromProxy() override;
    // Positions the copy on the address of the kind.
    void NavigateRecord(int addressKind);

protected:
    // The definition's labels and update-only fields are added from the prefix; the routine
    // that follows the screen's address tab is traced under syncRoutine.
    AddressDataModule(EntityDefinition definition, const QString& fieldPrefix,
                      const QString& syncRoutine, EntityDataModule& owner, QObject* parent);

    // While the party's screen is open: the copy follows the address tab shown.
    void SyncronizeAddressTab();

    void CreateCopyStructure(pavilo::data::MemTable& copy) override;
    void FillCopy(pavilo::data::MemTable& copy) override;
    void WriteCopyRow(const pavilo::data::MemTable& copy, pavilo::data::DataSet& table) override;
    QString TraceName(const pavilo::data::DataSet& table) const override;
    QString InsertTraceText(const pavilo::data::MemTable& copy) const override;
    void LayoutFields(pavilo::data::DataSet& dataSet) override;

    // The trace label of the step that copies one stored row (empty: none).
    QString copyRowLabel;

private:
    QString tableField(int text) const;

    QString prefix_;
    QString syncRoutine_;
};
