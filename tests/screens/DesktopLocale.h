#pragma once

// A desktop's locale as the start-up reads it, for as long as it lives: the default locale
// (numbers and group separators), the short date format, the decimal character and the number
// masks built with it; afterwards each is as it was. A screen reads the masks when it is made,
// so it is opened while this lives.
#include "platform/core/FormatSettings.h"
#include "program/DataModuleApplicationStartup.h"
#include "program/NumberFormats.h"

#include <QLocale>
#include <array>

namespace pavilo::test {

class DesktopLocale {
public:
    explicit DesktopLocale(const QLocale& locale) {
        QLocale::setDefault(locale);
        SetLocaleSettings(locale);
    }
    ~DesktopLocale() {
        QLocale::setDefault(locale_);
        FormatSettings = format_;
        DecimalCharacter = decimalCharacter_;
        BaseMeasure = baseMeasure_;
        for (size_t i = 0; i < masks_.size(); ++i)
            *maskVariables()[i] = masks_[i];
    }
    DesktopLocale(const DesktopLocale&) = delete;
    DesktopLocale& operator=(const DesktopLocale&) = delete;

private:
    static std::array<QString*, 5> maskVariables() {
        return {&MaskDecimal3x2, &MaskDecimal3x3, &MaskDecimal7x2, &MaskDecimal7x4, &MaskInteger9};
    }
    static std::array<QString, 5> currentMasks() {
        std::array<QString, 5> masks;
        for (size_t i = 0; i < masks.size(); ++i)
            masks[i] = *maskVariables()[i];
        return masks;
    }

    const QLocale locale_;
    const std::array<QString, 5> masks_ = currentMasks();
    const TFormatSettings format_ = FormatSettings;
    const QString decimalCharacter_ = DecimalCharacter;
    const QString baseMeasure_ = BaseMeasure;
};

} // namespace pavilo::test
