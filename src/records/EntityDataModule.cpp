// Construction, the base set and the family links of EntityDataModule.
#include "records/EntityDataModule.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "records/BriefcaseRecordModules.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

// The members are set up in the order the header declares them, with definition_ first. The later
// initialisers read definition_ after it has been moved into, so moving definition_ further down
// in the header would leave them a moved-from definition. The database module must already exist,
// because the provider takes its application connection here.
EntityDataModule::EntityDataModule(EntityDefinition definition, QObject* owner)
    : QObject(owner), definition_(std::move(definition)),
      sqlDataSet_(QStringLiteral("SQLDataSet_") + definition_.entityName),
      provider_(RequireDataModuleDatabase().SQLConnection_Application, definition_.tableName,
                QStringLiteral("DataSetProvider_") + definition_.entityName) {
    // Fills the briefcase registry when the first record module is made; later modules find it
    // already filled.
    RegisterBriefcaseRecordModules();
    const QString& entity = definition_.entityName;
    // Drops the first character of the class name: a className of TDataModule_CUSTOMER gives
    // DataModule_CUSTOMER.
    setObjectName(definition_.className.mid(1)); // the global's name: DataModule_CUSTOMER
    sqlDataSet_.SQLConnection = &RequireDataModuleDatabase().SQLConnection_Application;
    clientDataSet_.setName(QStringLiteral("ClientDataSet_") + entity);
    clientDataSet_.setProvider(&provider_);
    dataSource_.setObjectName(QStringLiteral("DataSource_") + entity);
    dataSource_.setDataSet(&clientDataSet_);

    // Without an editing copy, both copy pointers stay null; EditingCopy(), EvaluateProxyState and
    // CancelEditingCopyEdit all check for that.
    if (definition_.hasEditingCopy) {
        editingCopy_ = std::make_unique<pd::MemTable>(QStringLiteral("kbmMemTable_") + entity +
                                                      QStringLiteral("Proxy"));
        editingCopySource_ = std::make_unique<pd::DataSource>();
        editingCopySource_->setObjectName(QStringLiteral("DataSource_") + entity +
                                          QStringLiteral("Proxy"));
        editingCopySource_->setDataSet(editingCopy_.get());
    }
    if (definition_.reportCopy != ReportCopyKind::None) {
        reportSource_ = std::make_unique<pd::DataSource>();
        reportSource_->setObjectName(QStringLiteral("DataSource_") + entity +
                                     QStringLiteral("Rpt"));
        // Exactly one of reportCds_ and reportMem_ is made, and the shared report source is bound
        // to it.
        if (definition_.reportCopy == ReportCopyKind::ClientDataSet) {
            reportCds_ = std::make_unique<pd::ClientDataSet>(QStringLiteral("ClientDataSet_") +
                                                             entity + QStringLiteral("Rpt"));
            reportSource_->setDataSet(reportCds_.get());
        } else {
            reportMem_ = std::make_unique<pd::MemTable>(QStringLiteral("kbmMemTable_") + entity +
                                                        QStringLiteral("Rpt"));
            reportSource_->setDataSet(reportMem_.get());
        }
    }
    // Needs every component above to exist, since the handlers are attached to them.
    BindHandlers();
}

EntityDataModule::~EntityDataModule() {
    // Handlers must not run on a module being destroyed; a briefcase table still open is
    // written back by its close.
    clientDataSet_.BeforeOpen = nullptr;
    for (pd::DataSet::Event* event :
         {&clientDataSet_.AfterOpen, &clientDataSet_.AfterInsert, &clientDataSet_.AfterEdit,
          &clientDataSet_.BeforePost, &clientDataSet_.AfterPost, &clientDataSet_.BeforeCancel,
          &clientDataSet_.AfterCancel, &clientDataSet_.BeforeDelete, &clientDataSet_.AfterDelete,
          &clientDataSet_.BeforeScroll, &clientDataSet_.AfterScroll})
        *event = nullptr;
    clientDataSet_.OnPostError = nullptr;
    clientDataSet_.OnReconcileError = nullptr;
    provider_.OnUpdateData = nullptr;
    dataSource_.OnStateChange = nullptr;
    // A close that throws must not leave the destructor; the handlers were cleared above, so the
    // close runs none of this module's steps.
    try {
        clientDataSet_.close();
    } catch (...) {
    }
    // Detached before this module leaves the master's list. master_ is a QPointer, so a master
    // destroyed first reads as null and is skipped.
    clientDataSet_.setMasterSource(nullptr);
    if (master_)
        master_->details_.removeAll(this);
}

QString EntityDataModule::Label(const QString& routine) const {
    return definition_.className + QLatin1Char('.') + routine;
}

// The definition's own label for component+event wins. Otherwise, for component ClientDataSet,
// entity CUSTOMER and event AfterPost, the label is className +
// ".ClientDataSet_CUSTOMERAfterPost".
QString EntityDataModule::HandlerLabel(const QString& component, const QString& event) const {
    const QString own = definition_.handlerLabels.value(component + event);
    if (!own.isEmpty())
        return own;
    return Label(component + QLatin1Char('_') + definition_.entityName + event);
}

// The master holds the detail through a QPointer, so a destroyed detail reads as null in details_;
// Detail skips it.
void EntityDataModule::LinkToMaster(EntityDataModule& master) {
    master_ = &master;
    master.details_.append(this);
}

// Table names are compared case-insensitively, and the first live detail that matches is returned.
EntityDataModule* EntityDataModule::Detail(const QString& tableName) const {
    for (const QPointer<EntityDataModule>& detail : details_) {
        if (detail && detail->definition_.tableName.compare(tableName, Qt::CaseInsensitive) == 0)
            return detail;
    }
    return nullptr;
}

QList<EntityDataModule*> EntityDataModule::Details(const QStringList& tableNames) const {
    QList<EntityDataModule*> found;
    for (const QString& table : tableNames) {
        if (EntityDataModule* detail = Detail(table))
            found << detail;
    }
    return found;
}

// Walks up the master chain; a top module that does not override this has no screen, so ScreenOpen
// is false.
QWidget* EntityDataModule::Screen() const {
    return master_ ? master_->Screen() : nullptr;
}

// Derived constructors call this last because the master link below needs LinkToMaster to have
// run. A named active index takes precedence over indexFieldNames.
void EntityDataModule::DataModuleCreate() {
    Trace::Enter(Label(QStringLiteral("DataModuleCreate")));
    ModuleCreate();
    sqlDataSet_.CommandText = QStringLiteral("select * from ") + definition_.tableName.toLower();
    clientDataSet_.indexDefs().clear();
    for (const pd::IndexDef& index : definition_.indexes)
        clientDataSet_.indexDefs().add(index.name, index.fields, index.options, index.descFields,
                                       index.caseInsFields);
    if (!definition_.activeIndex.isEmpty())
        clientDataSet_.setIndexName(definition_.activeIndex);
    else if (!definition_.indexFieldNames.isEmpty())
        clientDataSet_.setIndexFieldNames(definition_.indexFieldNames);
    if (master_ && !definition_.masterFields.isEmpty()) {
        clientDataSet_.setMasterFields(definition_.masterFields);
        clientDataSet_.setMasterSource(&master_->dataSource_);
    }
    if (reportCds_ && !definition_.reportIndexFieldNames.isEmpty())
        reportCds_->setIndexFieldNames(definition_.reportIndexFieldNames);
    // Clears the flags a closing, a cancel or a navigator action may have left set.
    ClosingFlag = false;
    CancelInProgressFlag = false;
    NavigatorActionFlag = false;
    Trace::Leave();
}

// ---- base set ---------------------------------------------------------------------------

bool EntityDataModule::DataSetOpen() {
    Trace::Enter(Label(QStringLiteral("DataSetOpen")));
    ClosingFlag = false;
    // The copy is opened before the client dataset, so the client's after-open step can already
    // fill it.
    if (editingCopy_ && definition_.openEditingCopyAtOpen)
        editingCopy_->open();
    const bool opened =
        RequireDataModuleDatabase().OpenClientDataSet(clientDataSet_, definition_.tableName);
    // Re-selects the definition's index after the open when the definition asks for it.
    if (definition_.selectIndexAtOpen && !definition_.activeIndex.isEmpty())
        clientDataSet_.setIndexName(definition_.activeIndex);
    Trace::Leave();
    return opened;
}

void EntityDataModule::DataSetClose() {
    Trace::Enter(Label(QStringLiteral("DataSetClose")));
    // The row's doubt is dropped first; ClosingFlag is raised before the close, so handlers that
    // run during it see that the module is closing.
    ForgetDoubtfulPost();
    ClosingFlag = true;
    if (clientDataSet_.active())
        clientDataSet_.close();
    if (editingCopy_ && editingCopy_->active())
        editingCopy_->close();
    Trace::Leave();
}

// The result of the open is not checked; the rows are saved to the briefcase file the database
// names for the table, and the module is closed afterwards.
void EntityDataModule::DataSetSaveLocal() {
    Trace::Enter(Label(QStringLiteral("DataSetSaveLocal")));
    DataSetOpen();
    clientDataSet_.saveToFile(
        RequireDataModuleDatabase().SetBriefcaseFileName(definition_.tableName));
    DataSetClose();
    Trace::Leave();
}

void EntityDataModule::DataSetSaveServer() {
    Trace::Enter(definition_.saveServerLabelPrefix + Label(QStringLiteral("DataSetSaveServer")));
    DataSetOpen();
    RequireDataModuleDatabase().PopulateServerDataFields(clientDataSet_, definition_.tableName);
    DataSetClose();
    Trace::Leave();
}

void EntityDataModule::GetXMLTableName(QString& tableName) {
    Trace::Enter(Label(QStringLiteral("GetXMLTableName")));
    tableName = RequireDataModuleDatabase().SetBriefcaseFileName(definition_.tableName);
    Trace::Leave();
}

// ---- dependants and editing copies -------------------------------------------------------

bool EntityDataModule::CheckForDependants(const QVariant& key) {
    Trace::Enter(Label(QStringLiteral("CheckForDependants")));
    DataSetOpen();
    // The module is opened and then closed around the search, so the table ends closed even when
    // it was open before.
    const bool found = clientDataSet_.locate(definition_.dependantKeyField, key);
    DataSetClose();
    Trace::Leave();
    return found;
}

// Only a pending edit or insert is posted; a copy that is browsing, or that does not exist, is
// left alone.
void EntityDataModule::EvaluateProxyState() {
    Trace::Enter(Label(QStringLiteral("EvaluateProxyState")));
    if (editingCopy_ && (editingCopy_->state() == pd::DataSetState::dsEdit ||
                         editingCopy_->state() == pd::DataSetState::dsInsert))
        editingCopy_->post();
    Trace::Leave();
}

void EntityDataModule::CancelEditingCopyEdit() {
    if (editingCopy_ && (editingCopy_->state() == pd::DataSetState::dsEdit ||
                         editingCopy_->state() == pd::DataSetState::dsInsert))
        editingCopy_->cancel();
}

bool EntityDataModule::EditingCopyBrowsing() const {
    return editingCopy_ && editingCopy_->state() == pd::DataSetState::dsBrowse;
}
