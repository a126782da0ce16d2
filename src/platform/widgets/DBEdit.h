#pragma once

#include "platform/widgets/ErrorDelivery.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/InputGuard.h"

#include <QFont>
#include <QLineEdit>

namespace pavilo::widgets {

// A line edit bound to a field: shows the current row's value, puts the dataset in edit
// state at the first keystroke, and writes the text into the field when the dataset posts,
// when Enter is pressed and when the focus leaves. Escape puts the field's value back.
// An optional picture mask refuses keystrokes that cannot fit, so that the person sees it
// (InputGuard); an unfinished text may leave. The text is as long as the field stores at
// most; a control character other than tab, line feed and carriage return is refused. Every
// refusal names the box's caption; an amount takes no more decimals than the box shows.
// A figure wider than the box, while the box is only looked at, shows in a font just small
// enough to show it whole (screens size their figure boxes so that this stays rare).
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }
    data::Field* field() const { return link_.field(); }
    void setPictureMask(const QString& mask);
    // Makes a box that only shows its field (a total the rules work out): it takes no keys,
    // whatever the field allows, and no focus from a click or the tab key, and stands in the
    // button-face colour.
    void setReadOnlyControl();
    // The width the box needs to show each of the texts whole in the screen's font (not in
    // the smaller one a figure too wide for the box may be showing in).
    int widthToShowWhole(const QStringList& texts) const;
    // The field's name in messages; the field's display label when none is set.
    void setFieldCaption(const QString& caption) { caption_ = caption; }
    QString fieldCaption() const;

    // Writes pending input into the field (done by itself on post and on leaving).
    void updateRecord();
    // Throws pending input away: the box shows its field again.
    void discardTyping();
    // A refusal of what was typed, made when the box was left, is still to be shown.
    bool refusalPending() const { return refusal_.pending(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showField();
    void userEdited();
    void fitFigure();

    FieldLink link_;
    InputGuard* guard_;
    DeferredRefusal refusal_{*this};
    QString caption_;
    bool readOnlyControl_ = false;
    bool pending_ = false; // typed text not yet written
    bool showing_ = false;
    bool figureShrunk_ = false; // a figure wider than the box shows in a smaller font
    QFont fullFont_;            // the font before it was made smaller
};

} // namespace pavilo::widgets
