/*
 * Builds the Output Options dialog from given settings and returns the edited choices through
 * settings(). updateState keeps the file fields, the printer fields and OK enabled to match the
 * chosen destination. OK goes through acceptWhenConfirmed, which asks before an existing file is
 * replaced. Format names and filters are parallel lists, so one index chooses both.
 */
#include "platform/report/OutputOptionsDialog.h"

#include "platform/dialogs/MessageDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pavilo::report {

OutputOptionsDialog::OutputOptionsDialog(const QString& caption, const QStringList& fileFormats,
                                         const QStringList& fileFilters,
                                         const OutputSettings& settings, Form form, QWidget* parent)
    : QDialog(parent), initial_(settings), filters_(fileFilters) {
    setObjectName(QStringLiteral("OutputOptions"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);

    auto* destination = new QGroupBox(tr("Report Destination"), this);
    auto* destinationLayout = new QVBoxLayout(destination);
    preview_ = new QRadioButton(tr("Preview"), destination);
    printer_ = new QRadioButton(tr("Printer"), destination);
    file_ = new QRadioButton(tr("File"), destination);
    preview_->setObjectName(QStringLiteral("radioPreview"));
    printer_->setObjectName(QStringLiteral("radioPrinter"));
    file_->setObjectName(QStringLiteral("radioFile"));
    destinationLayout->addWidget(preview_);
    destinationLayout->addWidget(printer_);
    destinationLayout->addWidget(file_);
    auto* fileRow = new QFormLayout;
    format_ = new QComboBox(destination);
    format_->setObjectName(QStringLiteral("comboFormat"));
    format_->addItems(fileFormats);
    // An out-of-range format index is clamped: 5 with three formats selects index 2, and with no
    // formats the bound is 0.
    format_->setCurrentIndex(
        std::clamp(settings.fileFormat, 0, std::max(0, static_cast<int>(fileFormats.size()) - 1)));
    fileName_ = new QLineEdit(settings.fileName, destination);
    fileName_->setObjectName(QStringLiteral("editFileName"));
    auto* browse = new QPushButton(tr("Browse..."), destination);
    browse->setObjectName(QStringLiteral("buttonBrowse"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(fileName_);
    nameRow->addWidget(browse);
    fileRow->addRow(tr("Format"), format_);
    fileRow->addRow(tr("File name"), nameRow);
    destinationLayout->addLayout(fileRow);
    layout->addWidget(destination);

    auto* printing = new QGroupBox(tr("Printer"), this);
    auto* printingLayout = new QFormLayout(printing);
    copies_ = new QSpinBox(printing);
    copies_->setObjectName(QStringLiteral("spinCopies"));
    copies_->setRange(1, 999);
    // Stored copies below 1 show as 1, matching the spin box range.
    copies_->setValue(std::max(1, settings.copies));
    collate_ = new QCheckBox(tr("Collate"), printing);
    collate_->setObjectName(QStringLiteral("checkCollate"));
    collate_->setChecked(settings.collate);
    duplex_ = new QCheckBox(tr("Duplex"), printing);
    duplex_->setObjectName(QStringLiteral("checkDuplex"));
    duplex_->setChecked(settings.duplex);
    printingLayout->addRow(tr("Copies"), copies_);
    printingLayout->addRow(collate_);
    printingLayout->addRow(duplex_);
    layout->addWidget(printing);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons_);

    switch (settings.destination) {
    case Destination::Preview:
        preview_->setChecked(true);
        break;
    case Destination::Printer:
        printer_->setChecked(true);
        break;
    case Destination::File:
        file_->setChecked(true);
        break;
    }
    // Printing from a preview always prints, whatever destination was stored, and it hides the
    // whole destination group, the file fields included.
    if (form == Form::PrintFromPreview) {
        printer_->setChecked(true);
        destination->hide();
    }
    // With no file formats the File choice cannot be picked.
    if (fileFormats.isEmpty())
        file_->setEnabled(false);

    connect(buttons_, &QDialogButtonBox::accepted, this, &OutputOptionsDialog::acceptWhenConfirmed);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &OutputOptionsDialog::browse);
    for (QRadioButton* radio : {preview_, printer_, file_})
        connect(radio, &QRadioButton::toggled, this, &OutputOptionsDialog::updateState);
    connect(fileName_, &QLineEdit::textChanged, this, &OutputOptionsDialog::updateState);
    // Run once here so that the initial settings already enable the right controls.
    updateState();
}

OutputSettings OutputOptionsDialog::settings() const {
    // Starts from the settings passed in, so fields the dialog has no control for, such as
    // printerOutputFileName, come back unchanged.
    OutputSettings s = initial_;
    // When neither Preview nor Printer is checked, the result reads as File.
    s.destination = preview_->isChecked()   ? Destination::Preview
                    : printer_->isChecked() ? Destination::Printer
                                            : Destination::File;
    s.copies = copies_->value();
    s.collate = collate_->isChecked();
    s.duplex = duplex_->isChecked();
    s.fileFormat = format_->currentIndex();
    // The name is trimmed here and in the OK checks, so the checked name and the returned name
    // agree.
    s.fileName = fileName_->text().trimmed();
    return s;
}

void OutputOptionsDialog::updateState() {
    const bool toFile = file_->isChecked();
    format_->setEnabled(toFile);
    fileName_->setEnabled(toFile);
    const bool printing = printer_->isChecked();
    copies_->setEnabled(printing);
    collate_->setEnabled(printing);
    duplex_->setEnabled(printing);
    // OK stays disabled while File is chosen and the trimmed name is blank, for example when it is
    // only spaces.
    buttons_->button(QDialogButtonBox::Ok)
        ->setEnabled(!toFile || !fileName_->text().trimmed().isEmpty());
}

QString OutputOptionsDialog::ReplaceQuestion(const QString& fileName) {
    // %1 takes the file name as given, for example "out.pdf already exists. Replace it?".
    return QStringLiteral("%1 already exists. Replace it?").arg(fileName);
}

void OutputOptionsDialog::acceptWhenConfirmed() {
    const QString fileName = fileName_->text().trimmed();
    // The question comes only for File and an existing path. It defaults to No, and No returns
    // without accepting, so the dialog stays open.
    if (file_->isChecked() && QFileInfo::exists(fileName) &&
        !pavilo::dialogs::askYesNo(ReplaceQuestion(fileName), windowTitle(),
                                   pavilo::dialogs::Button::No))
        return;
    accept();
}

void OutputOptionsDialog::browse() {
    // QStringList::value gives an empty filter when the format index is out of range.
    const QString filter = filters_.value(format_->currentIndex());
    // The question comes once, at OK, whether the name was chosen here or typed.
    const QString chosen =
        QFileDialog::getSaveFileName(this, tr("Save File"), fileName_->text(), filter, nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    // Cancelling the file dialog returns an empty name, which leaves the typed name in place.
    if (!chosen.isEmpty())
        fileName_->setText(chosen);
}

} // namespace pavilo::report
