#pragma once

#include "platform/report/OutputSettings.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace pavilo::report {

// The "Output Options" dialog: destination (preview, printer or file), copies, collation,
// duplex, and for a file its format and name. In its print-from-preview form only the
// printer choices are shown.
class OutputOptionsDialog : public QDialog {
    Q_OBJECT
public:
    enum class Form { Full, PrintFromPreview };

    OutputOptionsDialog(const QString& caption, const QStringList& fileFormats,
                        const QStringList& fileFilters, const OutputSettings& settings,
                        Form form = Form::Full, QWidget* parent = nullptr);

    OutputSettings settings() const;

    // The question asked before a report replaces an existing file.
    static QString ReplaceQuestion(const QString& fileName);

private:
    void updateState();
    void browse();
    // OK: a file that exists is replaced only when the user says so; No stays in the dialog.
    void acceptWhenConfirmed();

    OutputSettings initial_;
    QStringList filters_;
    QRadioButton* preview_ = nullptr;
    QRadioButton* printer_ = nullptr;
    QRadioButton* file_ = nullptr;
    QSpinBox* copies_ = nullptr;
    QCheckBox* collate_ = nullptr;
    QCheckBox* duplex_ = nullptr;
    QComboBox* format_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace pavilo::report
