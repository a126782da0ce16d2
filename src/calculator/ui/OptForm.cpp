/*
 * Builds the paste-options dialog from two radio groups: one for where an operator is added to
 * pasted numbers, one for which operator. Each radio's id in its QButtonGroup is the value the
 * caller stores. SetValues marks the stored choices before the dialog runs, and AddWhere and
 * AddWhat read the ids back afterwards. An F1 release is passed to the help callback.
 */
#include "calculator/ui/OptForm.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Makes a titled box of radio buttons. Each radio is named after the group and its value
// (rgWhere2, rgWhat3), and its id in `buttons` is that value, so checkedId returns the value
// directly.
QGroupBox* Group(QWidget* parent, const char* name, const QString& title, QButtonGroup* buttons,
                 const std::vector<std::pair<QString, int>>& choices) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    for (const auto& [caption, value] : choices) {
        auto* radio = new QRadioButton(caption, box);
        radio->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(value));
        buttons->addButton(radio, value);
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

TOptForm::TOptForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("OptForm"));
    setWindowTitle(QStringLiteral("Paste options"));
    where_ = new QButtonGroup(this);
    what_ = new QButtonGroup(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(Group(this, "rgWhere", QStringLiteral("Add where"), where_,
                            {{QStringLiteral("N&o additions"), 0},
                             {QStringLiteral("After each &number"), 1},
                             {QStringLiteral("After each &line"), 2}}));
    // The ids do not follow display order: + is id 0, which makes it the fallback SetValues marks,
    // and / is id 3.
    groups->addWidget(Group(this, "rgWhat", QStringLiteral("Add what"), what_,
                            {{QStringLiteral("/"), 3},
                             {QStringLiteral("*"), 1},
                             {QStringLiteral("-"), 2},
                             {QStringLiteral("+"), 0}}));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
    // Centres the dialog on the owner's top-level window, using the dialog's size at construction
    // time.
    if (owner && owner->window())
        move(owner->window()->geometry().center() - rect().center());
}

void TOptForm::SetValues(int addWhere, int addWhat) {
    // Out-of-range values fall back to id 0, which always exists, so button() finds a radio here.
    // For example, addWhere 5 marks No additions and addWhat -1 marks +.
    where_->button(addWhere == 1 || addWhere == 2 ? addWhere : 0)->setChecked(true);
    what_->button(addWhat >= 1 && addWhat <= 3 ? addWhat : 0)->setChecked(true);
}

int TOptForm::AddWhere() const {
    // checkedId is -1 when no radio is marked; max turns that into 0.
    return std::max(where_->checkedId(), 0);
}

int TOptForm::AddWhat() const {
    return std::max(what_->checkedId(), 0);
}

void TOptForm::keyReleaseEvent(QKeyEvent* event) {
    // Asks for help context 10 when F1 is released; the event still goes on to QDialog's own
    // handling.
    if (event->key() == Qt::Key_F1 && HelpRequest)
        HelpRequest(10);
    QDialog::keyReleaseEvent(event);
}
