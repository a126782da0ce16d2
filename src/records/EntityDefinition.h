#pragma once

#include "platform/core/Currency.h"
#include "platform/dataset/IndexDefs.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What one entity data module states about itself: its table, components, handlers, field
// layout and rules. The family base (EntityDataModule) runs every handler from it, so a
// module adds only what its own Part says beyond these values.

// The operation groups a module offers besides the base set.
enum class EntitySet {
    Screen = 0x1,    // S: navigator, status text, searches, detail buttons of its screen
    Reporting = 0x2, // R: the reporting copy
};
Q_DECLARE_FLAGS(EntitySets, EntitySet)
Q_DECLARE_OPERATORS_FOR_FLAGS(EntitySets)

// The handlers a module binds to its components.
enum class EntityHandler {
    AfterOpen = 0x1,
    AfterInsert = 0x2,
    AfterEdit = 0x4,
    BeforePost = 0x8,
    AfterPost = 0x10,
    BeforeCancel = 0x20,
    AfterCancel = 0x40,
    BeforeDelete = 0x80,
    AfterDelete = 0x100,
    BeforeScroll = 0x200,
    AfterScroll = 0x400,
    OnPostError = 0x800,
    OnReconcileError = 0x1000,
    OnUpdateData = 0x2000,  // of the provider
    OnStateChange = 0x4000, // of the data source
};
Q_DECLARE_FLAGS(EntityHandlers, EntityHandler)
Q_DECLARE_OPERATORS_FOR_FLAGS(EntityHandlers)

// Every handler of a screen master (the member and vendor modules).
inline constexpr EntityHandlers MasterHandlers = EntityHandlers(0x7fff);
// The handlers of user-field, address and detail modules.
inline constexpr EntityHandlers DetailHandlers =
    EntityHandlers(int(EntityHandler::AfterOpen) | int(EntityHandler::AfterPost) |
                   int(EntityHandler::AfterDelete) | int(EntityHandler::OnReconcileError));

enum class ReportCopyKind { None, ClientDataSet, MemTable };

// What a detail module's editing copy is to its master's scroll step.
enum class EditingCopyRole { None, UserFields, Address, Lines };

struct FieldLabel {
    QString field;
    QString label;
};
struct FieldWidth {
    QString field;
    int width = 0;
};
struct FieldDecimals {
    QString field;
    int fixed = 0;
    int optional = 0;
};
// The values a field takes where they are typed, narrower than what the store keeps.
struct FieldRange {
    QString field;
    pavilo::Currency low;
    pavilo::Currency high;
    int decimals = 4;
};

// Names of the controls of the module's screen (found by object name while it is open).
struct EntityScreenControls {
    QString navigator = QStringLiteral("DBNavigator1");
    QString statusBar = QStringLiteral("TFrame_ApplicationStatusBar1");
    QString grid;              // the list grid
    QStringList searches;      // the incremental searches under the grid
    QStringList detailButtons; // buttons that open detail screens
    QString addressTabs;       // the address tab control (address set)
};

// The names under which a module traces its screen routines ("CustomerGridSetFocus" in the
// member module, "GridSetFocus" elsewhere).
struct EntityRoutineNames {
    QString gridSetFocus = QStringLiteral("GridSetFocus");
    QString searchActivate = QStringLiteral("SearchActivate");
    QString searchClearoutEvaluation = QStringLiteral("SearchClearoutEvaluation");
};

struct EntityDefinition {
    // Names: class "TDataModule_CUSTOMER", table "CUSTOMER", entity "Customer" (components
    // are named kind + "_" + entity: ClientDataSet_Customer).
    QString className;
    QString tableName;
    QString entityName;
    EntitySets sets;
    EntityHandlers handlers = DetailHandlers;

    // Layout in AfterOpen while ActiveScreenCode equals the screen code (0: never).
    int screenCode = 0;
    QStringList gridFields; // shown, in this order; all others hidden
    QList<FieldLabel> labels;
    QList<FieldWidth> widths;
    QList<FieldDecimals> decimals;
    QList<FieldRange> typedRanges; // set at every open, whatever screen is active

    // Order: client indexes defined at creation and the one selected; or plain ordering.
    QList<pavilo::data::IndexDef> indexes;
    QString activeIndex;
    bool selectIndexAtOpen = false; // selected again by every DataSetOpen
    QString indexFieldNames;

    // Master-detail: the linking fields of a detail (its master is given at creation).
    QString masterFields;

    // Editing copy (proxy): kbmMemTable_<Entity>Proxy with DataSource_<Entity>Proxy.
    bool hasEditingCopy = false;
    bool openEditingCopyAtOpen = false; // DataSetOpen opens the copy before the table
    EditingCopyRole editingCopyRole = EditingCopyRole::None;

    // Reporting copy: ClientDataSet_<Entity>Rpt or kbmMemTable_<Entity>Rpt, DataSource_..Rpt.
    ReportCopyKind reportCopy = ReportCopyKind::None;
    QString reportIndexFieldNames; // ordering of a client-dataset copy

    // Posting rules (the before-post body).
    QStringList trimFields;           // trimmed, in this order
    QList<FieldLabel> requiredFields; // each raises the blank-field error with its label
    QString newKeyField;              // written on insert from the key generator
    QString keyCounterName;           // the counter (the table name)
    QString entryStampField;          // time stamp written by the first post of a row
    QString modifyStampField;         // time stamp written by every post
    QStringList updateOnlyFields;     // written by updates, not used to find a row

    // Dependants and cascades (tables of registered detail modules, in order).
    QStringList editingCopyDetails; // EvaluateProxyState, UpdatePhysicalFromProxy, refills
    QStringList cascadeDetails;     // emptied before a delete (not on InterBase)
    // A row in any of them refuses the delete, asked in this order; a table whose module is
    // not created is read directly.
    QStringList deleteBlockingDetails;
    QString dependantKeyField; // the master key field CheckForDependants searches
    // Key fields the cascade details' rows are written under: a stored row's key changed is
    // refused at post while a detail holds rows under the stored value.
    QList<FieldLabel> writtenKeyFields;

    // Texts.
    QString entityWord;              // "Member": fills the delete texts
    QString deleteBlockedText;       // "%1 %2 cannot be deleted because ..." (word, key)
    QString deleteQuestion;          // "Delete %1?" (word)
    QString navigateAwayQuestion;    // asked by BeforeCancel
    QString duplicateKeyText;        // replaces a key violation at post
    QString foreignKeyDeleteWarning; // a refused delete for a foreign key
    QString saveServerLabelPrefix;   // colour word of the DataSetSaveServer trace block

    EntityScreenControls screen;
    EntityRoutineNames routines;

    // Trace labels of handlers that a module carries under another name, by component and
    // event ("ClientDataSet" + "AfterOpen"); the others are class + component + entity + event.
    QHash<QString, QString> handlerLabels;
    // The field control that a navigator insert or edit focuses (else the grid).
    QString insertFocusField;
    QString editFocusField;
};
