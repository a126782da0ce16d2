// Unit conversions and the options dialogs of the calculator window.
#include "calculator/CalcConversionKeys.h"
#include "calculator/ConvertList.h"
#include "calculator/TapeKeyCode.h"
#include "calculator/ui/ConvForm.h"
#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "calculator/ui/OptForm.h"
#include "calculator/ui/TapeForm.h"

#include <QAction>

// Turns a conversion into key groups and feeds them to ProcessKey one key at a time, so each key
// is handled and recorded like a typed one. ConversionKeyGroups may throw on an unreadable factor
// before any key has gone in. The method returns early in the error state, and stops as soon as a
// key puts the engine into error.
void TMainZezaVoveulatorForm::ApplyConversion(int special, int operatorKey, const QString& factor) {
    if (currentState_.State == stError)
        return;
    // Made before any key goes in, so a factor that does not read changes nothing.
    const auto groups = ConversionKeyGroups(special, operatorKey, factor, Locale());
    // Outside the operator and result states an entry is still open, so an equal key closes it
    // first and the conversion works on a finished value.
    if (currentState_.State != stOperator && currentState_.State != stResult)
        ProcessKey(tkEqual, false);
    for (const std::vector<int>& group : groups) {
        for (const int key : group) {
            const std::size_t before = keyList_.size();
            ProcessKey(key, false);
            if (currentState_.State == stError)
                return; // the engine shows its error
            // A key that leaves keyList_ the same length was refused by ProcessKey. Throwing stops
            // the remaining keys, but groups fed in earlier stay on the tape.
            if (keyList_.size() == before)
                throw pavilo::Exception(
                    QStringLiteral("The conversion could not be applied: the calculator refused "
                                   "one of its keys."));
        }
        // The last tape line is selected once after each group, not after each key.
        tapeForm_->SelectLastLine();
    }
    // Only this closing equal passes true; every key before it passes false.
    ProcessKey(tkEqual, true);
}

void TMainZezaVoveulatorForm::Convert() {
    if (currentState_.State == stError)
        return;
    const CalcConversion& conversion = settings_.Conversion;
    // Uses the conversion stored by TakeConversionOptions or flipped by InvertConversion, and may
    // throw as ApplyConversion does.
    ApplyConversion(conversion.Special, conversion.Operator, conversion.Factor);
}

void TMainZezaVoveulatorForm::InvertConversion() {
    settings_.Conversion.Invert();
    // The tooltip is rebuilt so the hint names the new direction.
    acConvert->setToolTip(settings_.Conversion.Hint());
}

void TMainZezaVoveulatorForm::TakeConversionOptions(const CalcConversion& conversion) {
    settings_.Conversion = conversion;
    acConvert->setToolTip(conversion.Hint());
}

void TMainZezaVoveulatorForm::CloseConversionOptions() {
    // The options window is closing (and frees itself).
    convForm_ = nullptr;
    // Runs after the pointer is cleared, so UpdateActions sees that no options window is open.
    UpdateActions();
}

void TMainZezaVoveulatorForm::OpenConversionOptions() {
    // Opens at most one options window, and only once the conversion list has loaded.
    if (convForm_ || !conversionList_ || !conversionList_->Loaded())
        return;
    // The window gets this form as its parent. It is cleared again through CloseConversionOptions
    // when it closes.
    convForm_ = new TConvForm(this);
    convForm_->Init(*conversionList_, settings_.Conversion);
    convForm_->show();
    UpdateActions();
}

void TMainZezaVoveulatorForm::OpenPasteOptions() {
    TOptForm dialog(this);
    dialog.SetValues(settings_.PasteAddWhere, settings_.PasteAddWhat);
    dialog.HelpRequest = HelpRequest;
    if (dialog.exec() == QDialog::Accepted) {
        settings_.PasteAddWhere = dialog.AddWhere();
        settings_.PasteAddWhat = dialog.AddWhat();
    }
    // Set whether the dialog was accepted or not, so FormKeyDown drops the next key-down, the one
    // that closed the dialog.
    swallowNextKey_ = true;
}
