#pragma once

#include <QFrame>
#include <QList>

class QGroupBox;
class QLabel;
class QPushButton;

namespace pavilo::widgets {
class DBEdit;
class DBGrid;
class DBRadioGroup;
} // namespace pavilo::widgets

// The business page: the organiser's name, the address (an address frame the screen puts
// into Panel_Address), the business's user-defined field values, the two printing options
// with the letterhead picture and the sales-tax percent that each enables.
class TFrame_ControlBusiness : public QFrame {
    Q_OBJECT
public:
    explicit TFrame_ControlBusiness(QWidget* parent);

    QGroupBox* GroupBox_Business;
    QLabel* Label_BusinessName;
    pavilo::widgets::DBEdit* DBEdit_BusinessName;
    QLabel* Label_Address;
    QFrame* Panel_Address;
    QGroupBox* GroupBox_UserDefined;
    pavilo::widgets::DBGrid* wwDBGrid_BusinessUser;
    pavilo::widgets::DBRadioGroup* wwRadioGroup_PrintoutOptions;
    QLabel* Label_GraphicsFileName;
    pavilo::widgets::DBEdit* DBEdit_LetterHeadGraphic;
    QPushButton* BitBtn_BrowseFileName;
    pavilo::widgets::DBRadioGroup* wwRadioGroup_SalesTaxOptions;
    QLabel* Label_SalesTaxPercent;
    pavilo::widgets::DBEdit* DBEdit_SalesTax;

    // The enabled states for the stored options (run once by the screen).
    void SetPrintoutOptionEnablability();
    void SetSalesTaxOptionEnablability();

    // The picture dialog's filters.
    static QStringList PictureFilters();

    // The controls in the order Tab walks them, the page read column by column: the name, the
    // address frame placed in Panel_Address, the printout options and the graphics file on the
    // left, then the user fields and the sales tax on the right.
    QList<QWidget*> TabStops() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FrameResize();
    void BitBtn_BrowseFileNameClick();
    void wwRadioGroup_PrintoutOptionsChange(int index);
    void wwRadioGroup_SalesTaxOptionsChange(int index);
};
