/*
 * Sets up the name-tag screen on the shared label screen. The constructor adds a stock chooser and
 * label to the top of the options column and a status bar at the bottom. The chooser's change
 * handler takes the stock number from the chosen text, sets it on the module, and for 5390 sets
 * the sheet brand. It then rebuilds the start-label buttons to match. FormCreate runs that handler
 * around the shared setup, so the sheet and buttons follow the first entry.
 */
#include "reports/labels/FormReportSelectNameTags.h"

#include "platform/widgets/NamedWidget.h"
#include "reports/ScreenStatusBar.h"
#include "reports/labels/ReportModuleNameTags.h"
#include "trace/TraceScope.h"

#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

TForm_ReportSelectNameTags* Form_ReportSelectNameTags = nullptr;

namespace {

constexpr int ScreenCode = 8104;
constexpr int HelpContext = 2020;
// Written to the trace before and after the first stock change, to mark its entries.
const QString Separator =
    QStringLiteral("******** #####################################################");

} // namespace

// Also adds CalculateLabelStartingLocation to the routines traced under the short prefix.
TForm_ReportSelectNameTags::TForm_ReportSelectNameTags(QWidget* parent)
    : LabelScreen(QStringLiteral("TForm_ReportNameTag."),
                  QStringLiteral("TForm_ReportSelectNameTags."),
                  {QStringLiteral("CalculateLabelStartingLocation")}, ScreenCode, HelpContext) {
    using pavilo::widgets::named;
    setParent(parent, windowFlags());
    setWindowTitle(QStringLiteral("Name Tags"));
    Label1 = named(new QLabel(QStringLiteral("Avery Name Tag Number"), this), "Label1");
    ComboBox_PredefinedList = named(new QComboBox(this), "ComboBox_PredefinedList");
    ComboBox_PredefinedList->addItem(QStringLiteral("5390 - Name Badge Insert Refills"));
    Label1->setBuddy(ComboBox_PredefinedList);
    // Indexes 0 and 1 place the label and chooser above the label location group.
    OptionsColumn()->insertWidget(0, Label1);
    OptionsColumn()->insertWidget(1, ComboBox_PredefinedList);
    // The five pointers are copied into this screen's fields; the bar itself goes into the bottom
    // area.
    const ScreenStatusBar status = MakeScreenStatusBar(this);
    fcStatusBar1 = status.fcStatusBar1;
    Panel_Status_MainText = status.Panel_Status_MainText;
    Panel_Status_SecondaryText = status.Panel_Status_SecondaryText;
    Panel_Status_kbdOverWrite = status.Panel_Status_kbdOverWrite;
    Panel_Status_DateTime = status.Panel_Status_DateTime;
    BottomArea()->addWidget(fcStatusBar1);
    resize(782, 552);
    // Connected after the only item is added, so the index change caused by that first item does
    // not reach the handler.
    connect(ComboBox_PredefinedList, &QComboBox::currentIndexChanged, this,
            &TForm_ReportSelectNameTags::ComboBox_PredefinedListChange);
    FormCreate();
}

TForm_ReportSelectNameTags::~TForm_ReportSelectNameTags() {
    FormDestroy();
    ReportModule_NameTags = nullptr;
}

// SetIncrementalLookupPositions is traced by its bare name; every other routine takes the shared
// prefixes.
QString TForm_ReportSelectNameTags::Label(const QString& routine) const {
    if (routine == QLatin1String("SetIncrementalLookupPositions"))
        return routine;
    return LabelScreen::Label(routine);
}

void TForm_ReportSelectNameTags::FormCreate() {
    Trace::Scope trace(Label(QStringLiteral("FormCreate")));
    auto* module = new TReportModule_NameTags(this);
    module_ = module;
    // Set before the handler below runs, because the handler casts module_ and rebuilds buttons
    // from its sheet.
    ReportModule_NameTags = module;
    Trace::Write(Separator);
    // When the index is already 0 this emits nothing, so the handler is called directly next.
    ComboBox_PredefinedList->setCurrentIndex(0);
    ComboBox_PredefinedListChange();
    Trace::Write(Separator);
    CreateCommon();
    // Runs the handler again after the shared setup, setting the stock and rebuilding the start
    // buttons once more.
    ComboBox_PredefinedListChange();
    SetIncrementalLookupPositions();
}

void TForm_ReportSelectNameTags::ComboBox_PredefinedListChange() {
    Trace::Scope trace(Label(QStringLiteral("ComboBox_PredefinedListChange")));
    const QString text = ComboBox_PredefinedList->currentText();
    const int blank = static_cast<int>(text.indexOf(QLatin1Char(' ')));
    // Takes the text before the first blank, e.g. "5390 - Name Badge Insert Refills" gives "5390";
    // text with no blank gives an empty stock.
    const QString stock = blank < 0 ? QString() : text.left(blank).trimmed();
    auto* module = static_cast<TReportModule_NameTags*>(module_);
    module->SetAveryStock(stock);
    // Only stock 5390 changes the sheet brand; any other stock keeps the brand the sheet already
    // has.
    if (stock == QLatin1String("5390"))
        module->LabelShell1.setBrand(pavilo::report::LabelBrand::Avery5390);
    // Rebuilds the start buttons from the sheet layout, which also moves the start back to label
    // 1.
    SetComponents();
}
