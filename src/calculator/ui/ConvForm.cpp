/*
 * Runs a non-modal dialog that frees itself on close and picks a unit conversion: a tree of
 * categories with their units as the source, and a list of the chosen category's units as the
 * target. Every selection change goes through NodeSelected, which refills the target list only
 * when the category changes and, once both sides are chosen, has ShowConversion build result_ from
 * the list's factor text. OK hands result_ to the calculator, Apply runs it once, and Invert swaps
 * source and target. Placement is read from the calculator's settings file when the dialog is
 * built and written back when it is destroyed.
 */
#include "calculator/ui/ConvForm.h"

#include "calculator/CalcNumberText.h"
#include "calculator/ConvertList.h"
#include "calculator/FormatCalcNumber.h"
#include "calculator/ui/FormPlacement.h"
#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "platform/ini/IniFile.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <cmath>

namespace {

constexpr int TreeWidth = 220;
constexpr int ListWidth = 200;
constexpr int Margin = 8;

// "1.23e+7": a mantissa with up to two decimals and the exponent.
QString ShortExponent(long double value, QChar decimalSeparator) {
    // For 12345678 the exponent is 7 and the mantissa 1.2345678 prints as "1.23", giving
    // "1.23e+7". 5000000 gives "5.00", trimmed to "5", giving "5e+6". It is only called for values
    // between 1e6 and 1e18, so the logarithm is always defined.
    const int exponent = static_cast<int>(std::floor(std::log10(static_cast<double>(value))));
    QString mantissa =
        QString::number(static_cast<double>(value / std::pow(10.0L, exponent)), 'f', 2);
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    if (mantissa.endsWith(QLatin1Char('.')))
        mantissa.chop(1);
    mantissa.replace(QLatin1Char('.'), decimalSeparator);
    return mantissa + QStringLiteral("e+") + QString::number(exponent);
}

} // namespace

TConvForm::TConvForm(TMainZezaVoveulatorForm* calculator)
    : QDialog(calculator), calculator_(calculator) {
    setObjectName(QStringLiteral("ConvForm"));
    setWindowTitle(QStringLiteral("Convert options"));
    // Closing deletes the dialog, and its destructor then calls CloseConversionOptions.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    tvFrom_ = new QTreeWidget(this);
    tvFrom_->setObjectName(QStringLiteral("tvFrom"));
    tvFrom_->setHeaderHidden(true);
    lbTo_ = new QListWidget(this);
    lbTo_->setObjectName(QStringLiteral("lbTo"));
    lblName_ = new QLabel(this);
    lblName_->setObjectName(QStringLiteral("lblName"));
    lblFactor_ = new QLabel(this);
    lblFactor_->setObjectName(QStringLiteral("lblFactor"));
    const auto button = [this](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // Auto-default is off on every button, so Enter presses only OK.
        b->setAutoDefault(false);
        return b;
    };
    btnOK_ =
        button("btnOK", QStringLiteral("OK"),
               QStringLiteral("Assign current conversion to Convert button and close this window"));
    btnOK_->setDefault(true);
    btnCancel_ =
        button("btnCancel", QStringLiteral("&Cancel"), QStringLiteral("Close Convert options"));
    btnApply_ = button("btnApply", QStringLiteral("&Apply"),
                       QStringLiteral("Apply the current conversion"));
    btnInvert_ = button("btnInvert", QStringLiteral("&Invert"),
                        QStringLiteral("Invert the current conversion"));

    // Both selection signals lead to NodeSelected, so changing either side updates the buttons and
    // the labels.
    connect(tvFrom_, &QTreeWidget::currentItemChanged, this, [this] { NodeSelected(); });
    connect(lbTo_, &QListWidget::currentRowChanged, this, [this] { NodeSelected(); });
    connect(btnOK_, &QPushButton::clicked, this, [this] {
        // OK is only enabled once result_ describes a chosen pair.
        calculator_->TakeConversionOptions(result_);
        close();
    });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::close);
    connect(btnApply_, &QPushButton::clicked, this, [this] {
        // An exception from the conversion goes to the calculator's ErrorHandler; with none set,
        // it is dropped.
        try {
            calculator_->ApplyConversion(result_.Special, result_.Operator, result_.Factor);
        } catch (const std::exception& error) {
            if (calculator_->ErrorHandler)
                calculator_->ErrorHandler(error);
        }
    });
    connect(btnInvert_, &QPushButton::clicked, this, &TConvForm::Invert);

    // The width is fixed: two margins, the two lists and 17 more pixels.
    const int width = Margin + TreeWidth + Margin + ListWidth + 17;
    resize(width, 360);
    const pavilo::ini::IniFile file = LoadCalcIniFile();
    // Stored placement may move and resize the dialog, but the size limits below then cap the
    // width.
    LoadFormPlacement(file, this, true);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Only the height is the user's.
    setMinimumSize(width, 300);
    // Without any screen, the height limit falls back to 2000.
    setMaximumSize(width, screen ? screen->availableGeometry().height() : 2000);
    // With no item selected yet, this disables OK, Apply and Invert.
    NodeSelected();
}

TConvForm::~TConvForm() {
    try {
        // Exceptions may not leave a destructor, so a failed save is reported through
        // ErrorHandler.
        UpdateCalcIniFile(
            [this](pavilo::ini::IniFile& file) { SaveFormPlacement(file, this, true); });
    } catch (const std::exception& error) {
        if (calculator_->ErrorHandler)
            calculator_->ErrorHandler(error);
    }
    calculator_->CloseConversionOptions();
}

void TConvForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOut();
}

void TConvForm::LayOut() {
    // From the bottom up: the buttons, the factor, the name, then the two lists.
    const int buttonHeight = btnOK_->sizeHint().height();
    // This works out to 10 pixels above the bottom edge.
    const int buttonTop = height() - buttonHeight - 35 + 25;
    int left = Margin;
    // Four 96-pixel buttons with 6-pixel gaps, at left edges 8, 110, 212 and 314.
    for (QPushButton* b : {btnOK_, btnCancel_, btnApply_, btnInvert_}) {
        b->setGeometry(left, buttonTop, 96, buttonHeight);
        left += 96 + 6;
    }
    const int labelHeight = lblFactor_->sizeHint().height();
    const int factorTop = buttonTop - labelHeight - 7;
    lblFactor_->setGeometry(Margin, factorTop, width() - 2 * Margin, labelHeight);
    const int nameTop = factorTop - labelHeight - 7;
    lblName_->setGeometry(Margin, nameTop, width() - 2 * Margin, labelHeight);
    // The lists keep a height of at least 40, even in a very short window.
    const int listHeight = std::max(nameTop - Margin - 7, 40);
    tvFrom_->setGeometry(Margin, Margin, TreeWidth, listHeight);
    lbTo_->setGeometry(Margin + TreeWidth + Margin, Margin, ListWidth, listHeight);
}

void TConvForm::Init(const TConvertList& list, const CalcConversion& current) {
    list_ = &list;
    result_ = current;
    tvFrom_->clear();
    QTreeWidgetItem* selected = nullptr;
    for (int c = 0; c < list.CategoryCount(); ++c) {
        const QString category = list.CategoryName(c);
        // Categories are top-level items and units their children; CategoryOf and NodeSelected use
        // the parent to tell them apart.
        auto* node = new QTreeWidgetItem(tvFrom_, {category});
        for (const QString& unit : list.GetUnits(category)) {
            auto* child = new QTreeWidgetItem(node, {unit});
            // The stored category and source unit are matched ignoring case.
            if (category.compare(current.Category, Qt::CaseInsensitive) == 0 &&
                unit.compare(current.From, Qt::CaseInsensitive) == 0)
                selected = child;
        }
    }
    if (selected) {
        // Selecting the source fires NodeSelected, which fills lbTo_ first, so the search for the
        // target below finds the right units. MatchFixedString also ignores case.
        tvFrom_->setCurrentItem(selected);
        const QList<QListWidgetItem*> to = lbTo_->findItems(current.To, Qt::MatchFixedString);
        if (!to.isEmpty())
            lbTo_->setCurrentItem(to.front());
    }
    NodeSelected();
}

QString TConvForm::CategoryOf(const QTreeWidgetItem* item) const {
    // Returns an empty string for a category item or for no item.
    return item && item->parent() ? item->parent()->text(0) : QString();
}

void TConvForm::NodeSelected() {
    const QTreeWidgetItem* item = tvFrom_->currentItem();
    const bool unitNode = item && item->parent();
    if (!unitNode) {
        // Signals are blocked so clearing the list does not re-enter NodeSelected through
        // currentRowChanged.
        lbTo_->blockSignals(true);
        lbTo_->clear();
        lbTo_->blockSignals(false);
        shownCategory_.clear();
        lblName_->clear();
        lblFactor_->clear();
    } else if (CategoryOf(item) != shownCategory_) {
        shownCategory_ = CategoryOf(item);
        lbTo_->blockSignals(true);
        lbTo_->clear();
        lbTo_->addItems(list_->GetUnits(shownCategory_));
        lbTo_->blockSignals(false);
        lblName_->clear();
        lblFactor_->clear();
    }
    const bool ready = unitNode && lbTo_->currentRow() >= 0;
    btnOK_->setEnabled(ready);
    btnApply_->setEnabled(ready);
    btnInvert_->setEnabled(ready);
    if (ready)
        ShowConversion();
}

void TConvForm::ShowConversion() {
    const QTreeWidgetItem* item = tvFrom_->currentItem();
    // The source's index among its siblings and the target row both follow the order of GetUnits,
    // which is the order GetFactor's indexes use.
    const int from = item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item));
    const int to = lbTo_->currentRow();
    const QString fromName = item->text(0);
    const QString toName = lbTo_->item(to)->text();
    lblName_->setText(QStringLiteral("From %1 to %2").arg(fromName, toName));
    const QString factor = list_->GetFactor(shownCategory_, from, to);
    CalcConversion conversion;
    conversion.Category = shownCategory_;
    conversion.From = fromName;
    conversion.To = toName;
    conversion.Special = 0;
    // The first character of the factor text picks the kind: 'd' and 'x' pick the two operators,
    // and 's' marks a special conversion whose number follows. Any other character throws before
    // result_ changes.
    const QChar kind = factor.isEmpty() ? QChar() : factor.front();
    if (kind == QLatin1Char('d'))
        conversion.Operator = 10;
    else if (kind == QLatin1Char('x'))
        conversion.Operator = 11;
    else if (kind == QLatin1Char('s'))
        conversion.Special = factor.mid(1).toInt();
    else
        throw pavilo::Exception(QStringLiteral("Invalid character in factor."));
    conversion.Factor = factor.mid(1);
    result_ = conversion;
    // Special conversions show no factor.
    if (conversion.Special >= 1) {
        lblFactor_->setText(QStringLiteral("Complex calculation"));
        return;
    }
    const CalcLocale& locale = calculator_->Locale();
    const long double number =
        TextToCalcNumber(conversion.Factor, locale.DecimalSeparator).value_or(0);
    QString text = (conversion.Operator == 11 ? QStringLiteral("Multiply by %1")
                                              : QStringLiteral("Divide by %1"))
                       .arg(FormatCalcNumber(dmFloat, number, locale));
    // Large factors also get a short exponent form; 25000000 adds "(2.5e+7)".
    if (number > 1e6L && number < 1e18L)
        text += QStringLiteral("  (%1)").arg(ShortExponent(number, locale.DecimalSeparator));
    lblFactor_->setText(text);
}

void TConvForm::Invert() {
    QTreeWidgetItem* item = tvFrom_->currentItem();
    if (!item || !item->parent() || lbTo_->currentRow() < 0)
        return;
    const int from = item->parent()->indexOfChild(item);
    const int to = lbTo_->currentRow();
    // Takes the source's sibling at the target's row. This works because the target list mirrors
    // those siblings, so the category, and with it the list, stays the same.
    QTreeWidgetItem* target = item->parent()->child(to);
    tvFrom_->setCurrentItem(target);
    // This second selection change triggers NodeSelected again, now with both sides swapped.
    lbTo_->setCurrentRow(from);
    // Called once more for the case where source and target were the same unit, when setting the
    // row fires no signal.
    NodeSelected();
}
