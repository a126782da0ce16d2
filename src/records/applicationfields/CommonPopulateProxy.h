#pragma once

#include <QString>
#include <functional>

namespace pavilo::data {
class DataSet;
class MemTable;
} // namespace pavilo::data

// Refills a user-field editing copy ("fieldid", "fieldvalue") for the owner's current row:
// first every stored row of the owner whose value is not blank (a later row with a field
// name already present, compared without regard to case, is dropped), then every field
// defined for the section that is not present yet, with an empty value. The copy ends on
// its first row. The definitions are read through DataModule_APPLICATIONFIELDS.
void CommonPopulateProxy(pavilo::data::MemTable& copy, pavilo::data::DataSet& userDataSet,
                         const QString& idFieldName, const QString& valueFieldName,
                         const QString& sectionKey);

// Opens the section's definitions, runs `visit` on each definition row in sequence order and
// closes them again; nothing when the definitions module does not exist or the section
// cannot be opened.
void ForEachFieldDefinition(const QString& sectionKey,
                            const std::function<void(const pavilo::data::DataSet&)>& visit);

// Keeps a dataset's controls disabled for as long as it lives, also when a step fails.
class ControlsDisabled {
public:
    explicit ControlsDisabled(pavilo::data::DataSet& dataSet);
    ~ControlsDisabled();
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    pavilo::data::DataSet& dataSet_;
};
