// The line module's editing copy: its structure, rebuilt at every opening, its layout, the
// calculated amount and the events that keep the sums and the registration in step.
#include "datastore/DataModuleDatabase.h"
#include "records/money/MoneyTotals.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "trace/TraceCalls.h"

#include <QWidget>

namespace pd = pavilo::data;
using pavilo::Currency;

namespace {

const QString CopyDescription = QStringLiteral("proxy_description");
const QString CopyPrice = QStringLiteral("proxy_price");
const QString CopyCount = QStringLiteral("proxy_count");
const QString CopyAmount = QStringLiteral("proxy_calc_extended");

} // namespace

// Each handler is wrapped by `traced`, which brackets it with trace entry and exit under the
// copy's label and the event's name.
void TDataModule_CUSTOMERORDERDETAIL::BindCopyEvents() {
    pd::MemTable& copy = kbmMemTable_CustomerOrderDetailProxy;
    const QString label = Label(QStringLiteral("kbmMemTable_CustomerOrderDetailProxy"));
    auto traced = [label](const char* event, std::function<void(pd::DataSet&)> step) {
        return [label, event, step = std::move(step)](pd::DataSet& ds) {
            Trace::Enter(label + QLatin1String(event));
            step(ds);
            Trace::Leave();
        };
    };
    copy.BeforeOpen = traced("BeforeOpen", [this](pd::DataSet&) { CreateProxyStructure(); });
    copy.AfterOpen = traced("AfterOpen", [this](pd::DataSet& ds) { LayoutCopy(ds); });
    // Appends made by PopulateProxy do not put the registration into edit; lines the user adds do.
    copy.AfterInsert = traced("AfterInsert", [this](pd::DataSet&) {
        if (!FProxyPopulating)
            EvaluateMasterState();
    });
    // The line's amount before the change is handed to FSums, so the sums can leave out the old
    // value while the line is retyped; ForgetEdit drops it after a post or a cancel.
    copy.BeforeEdit =
        traced("BeforeEdit", [this](pd::DataSet&) { FSums.BeginEdit(CurrentAmount()); });
    copy.AfterEdit = traced("AfterEdit", [this](pd::DataSet&) { EvaluateMasterState(); });
    copy.BeforePost = traced("BeforePost", [this](pd::DataSet& ds) { CopyBeforePost(ds); });
    copy.AfterPost = traced("AfterPost", [this](pd::DataSet&) {
        if (!FProxyPopulating) {
            DeleteButtonEnabler();
            FSums.ForgetEdit();
        }
    });
    copy.AfterCancel = traced("AfterCancel", [this](pd::DataSet&) {
        FSums.ForgetEdit();
        if (!FProxyPopulating && !ClosingFlag) {
            DeleteButtonEnabler();
            // The footer and the total go back with the line.
            UpdateGridFooter();
        }
    });
    // Not guarded by FProxyPopulating: any deleted line puts the registration into edit.
    copy.AfterDelete = traced("AfterDelete", [this](pd::DataSet&) {
        EvaluateMasterState();
        if (!FProxyPopulating)
            DeleteButtonEnabler();
    });
    copy.BeforeScroll = traced("BeforeScroll", [this](pd::DataSet&) {
        if (ScreenOpen())
            SearchClearoutEvaluation();
    });
    copy.AfterScroll = traced("AfterScroll", [this](pd::DataSet&) {
        if (ScreenOpen() && !ClosingFlag)
            UpdateGridFooter();
    });
    copy.OnCalcFields = traced("CalcFields", [this](pd::DataSet& ds) { CalcFields(ds); });
}

// The structure is built from scratch at every opening: the stored fields, then the calculated
// amount, then a unique index on the description. That index refuses a duplicate description and
// orders the copy by description, the order that the write-back numbers lines in.
void TDataModule_CUSTOMERORDERDETAIL::CreateProxyStructure() {
    Trace::Enter(Definition().className + QStringLiteral(" CreateProxyStructure"));
    pd::MemTable& copy = kbmMemTable_CustomerOrderDetailProxy;
    copy.fieldDefs().clear();
    copy.fieldDefs().add(CopyDescription, pd::FieldType::String, 254);
    // Money, exact to the ten-thousandth (the stored price keeps four decimals).
    copy.fieldDefs().add(CopyPrice, pd::FieldType::Currency);
    copy.fieldDefs().add(CopyCount, pd::FieldType::Integer);
    copy.indexDefs().clear();
    copy.createTable();
    CreateProxyCalcField();
    const QString index = QStringLiteral("X") + QStringLiteral("1") + CopyDescription.toUpper();
    copy.indexDefs().add(index, CopyDescription, pd::IndexOption::Unique);
    copy.setIndexName(index);
    Trace::Leave();
}

void TDataModule_CUSTOMERORDERDETAIL::CreateProxyCalcField() {
    Trace::Enter(Label(QStringLiteral("CreateProxyCalcField")));
    kbmMemTable_CustomerOrderDetailProxy.addCalculatedField(CopyAmount, pd::FieldType::Currency)
        .visible = true;
    Trace::Leave();
}

// Every field is hidden, then only the four used fields are shown. Typed amounts are bounded, and
// a price is kept between zero and LargestLinePrice. The last steps set the column order:
// description, price, count, amount.
void TDataModule_CUSTOMERORDERDETAIL::LayoutCopy(pd::DataSet& copy) {
    TDataModule_Database& db = RequireDataModuleDatabase();
    db.SetFieldVisible(copy, false);
    for (const QString& field : {CopyDescription, CopyPrice, CopyCount, CopyAmount})
        copy.fieldByName(field).visible = true;
    db.SetFieldDisplayName(copy, CopyDescription, QStringLiteral("Description"));
    db.SetFieldDisplayName(copy, CopyCount, QStringLiteral("Count"));
    db.SetFieldDisplayName(copy, CopyPrice, QStringLiteral("Price"));
    db.SetFieldDisplayName(copy, CopyAmount, QStringLiteral("Amount"));
    db.SetFieldDisplayWidth(copy, CopyDescription, 48);
    db.SetFieldDisplayWidth(copy, CopyCount, 8);
    db.SetFieldDisplayWidth(copy, CopyPrice, 10);
    db.SetFieldDisplayWidth(copy, CopyAmount, 10);
    db.FieldDisplayDecimalPlaces(copy, CopyPrice, 2, 2);
    db.FieldDisplayDecimalPlaces(copy, CopyAmount, 2, 2);
    Money::BoundTypedAmounts(copy);
    Money::BoundTypedRange(copy.fieldByName(CopyPrice), Currency(), Money::LargestLinePrice);
    // A count or price that would carry the line beyond the bound is refused as it reaches
    // the line, before the footer and the total count it.
    for (const QString& field : {CopyPrice, CopyCount})
        copy.fieldByName(field).OnValidate = [this](pd::Field&) {
            if (!FProxyPopulating)
                RefuseLineBeyondBound();
        };
    copy.moveField(copy.fieldByName(CopyDescription), 0);
    copy.moveField(copy.fieldByName(CopyPrice), 1);
    copy.moveField(copy.fieldByName(CopyCount), 2);
    copy.moveField(copy.fieldByName(CopyAmount), 3);
}

// count x price taken to cents; a line beyond the largest amount has none (its post is
// refused).
void TDataModule_CUSTOMERORDERDETAIL::CalcFields(pd::DataSet& copy) {
    if (ClosingFlag)
        return;
    const std::optional<Currency> amount = Money::lineAmount(
        copy.fieldByName(CopyPrice).asCurrency(), copy.fieldByName(CopyCount).asInteger());
    pd::Field& field = copy.fieldByName(CopyAmount);
    const QVariant value = amount ? QVariant::fromValue(*amount) : QVariant();
    if (field.value() != value || field.isNull() != !amount) {
        field.setValue(value);
        SetWorkingAmountSum();
    }
    if (!FProxyPopulating && ScreenOpen()) {
        UpdateItemGrid();
        UpdateGridFooter();
    }
}

// Blank means empty after trimming, so a count or price of 0 passes and a null one does not. The
// grid takes the focus before BeforePostBlankError is given the field and its label.
void TDataModule_CUSTOMERORDERDETAIL::EmptyFieldTest(const QString& fieldName,
                                                     const QString& label) {
    Trace::Enter(Label(QStringLiteral("EmptyFieldTest")));
    pd::MemTable& copy = kbmMemTable_CustomerOrderDetailProxy;
    if (copy.fieldByName(fieldName).asString().trimmed().isEmpty()) {
        QWidget* grid = ScreenControl(Definition().screen.grid);
        if (grid && !grid->hasFocus())
            grid->setFocus(Qt::OtherFocusReason);
        RequireDataModuleDatabase().BeforePostBlankError(Screen(), fieldName, copy, label);
    }
    Trace::Leave();
}

// Rows appended by PopulateProxy are not checked, so stored lines are copied as they are; a typed
// line is checked for blanks first, then for range.
void TDataModule_CUSTOMERORDERDETAIL::CopyBeforePost(pd::DataSet& copy) {
    if (FProxyPopulating)
        return;
    EmptyFieldTest(CopyDescription, QStringLiteral("Description"));
    EmptyFieldTest(CopyPrice, QStringLiteral("Price"));
    EmptyFieldTest(CopyCount, QStringLiteral("Count"));
    RefuseLineOutOfRange();
}

// Outside edit and insert states there is no typed line to check.
void TDataModule_CUSTOMERORDERDETAIL::RefuseLineOutOfRange() const {
    const pd::MemTable& copy = kbmMemTable_CustomerOrderDetailProxy;
    if (copy.state() != pd::DataSetState::dsEdit && copy.state() != pd::DataSetState::dsInsert)
        return;
    // A price that came with a package keeps to what the price cell takes, as a typed one.
    const Currency price = copy.fieldByName(CopyPrice).asCurrency();
    Money::RefuseOutsideRange(price, Currency(), Money::LargestLinePrice, QStringLiteral("Price"));
    RefuseLineBeyondBound();
}

// FSums.OtherLines gives, for the copy's state, the sum of the other lines that the line's amount
// is added to for the bound check; lineAmount gives no value for a line beyond the largest amount.
void TDataModule_CUSTOMERORDERDETAIL::RefuseLineBeyondBound() const {
    const pd::MemTable& copy = kbmMemTable_CustomerOrderDetailProxy;
    if (copy.state() != pd::DataSetState::dsEdit && copy.state() != pd::DataSetState::dsInsert)
        return;
    // The line, and the lines' sum with it, stay within what every store keeps exactly.
    const Currency others = FSums.OtherLines(copy.state());
    Money::RefuseLineBeyondBound(Money::lineAmount(copy.fieldByName(CopyPrice).asCurrency(),
                                                   copy.fieldByName(CopyCount).asInteger()),
                                 others);
}
