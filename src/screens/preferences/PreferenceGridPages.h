#pragma once

#include <QFrame>
#include <QString>

class QGroupBox;

namespace pavilo::data {
class DataSource;
}
namespace pavilo::widgets {
class DBGrid;
}

// The one-grid pages of the preferences screen: a group box filling the page with one grid
// over the data set the page edits. The module behind the data set decides the columns; the
// page fits the grid to them once and keeps it centred in the group (FrameResize).
class TFrame_PreferenceGridPage : public QFrame {
    Q_OBJECT
public:
    QGroupBox* GroupBox1;
    pavilo::widgets::DBGrid* wwDBGrid_Framed;

protected:
    TFrame_PreferenceGridPage(QWidget* parent, const QString& caption,
                              pavilo::data::DataSource* source, const QString& resizeLabel);
    void resizeEvent(QResizeEvent* event) override;
    virtual void FrameResize();

    // A column that narrows when the columns are wider than the group (otherwise they
    // scroll).
    QString givingField_;

private:
    QString resizeLabel_;
};

// The eight pages of user-field definitions, each over the definitions of its section.
class TFrame_UserBusiness : public TFrame_PreferenceGridPage {
public:
    explicit TFrame_UserBusiness(QWidget* parent);
};
class TFrame_UserCustomer : public TFrame_PreferenceGridPage {
public:
    explicit TFrame_UserCustomer(QWidget* parent);

protected:
    void FrameResize() override;
};
class TFrame_UserCustomerName : public TFrame_PreferenceGridPage {
public:
    explicit TFrame_UserCustomerName(QWidget* parent);
};
class TFrame_UserCustomerRegister : public TFrame_PreferenceGridPage {
public:
    explicit TFrame_UserCustomerRegister(QWidget* parent);
};
class TFrame_UserCustomerBid : public TFrame_PreferenceGridPage {
public:
    explicit TFrame_UserCustomerBid(QWidget* parent);
};
class TFrame_UserVendor : public TFrame_PreferenceGridPage {
public:
    explicit TFrame_UserVendor(QWidget* parent);
};
class TFrame_UserVendorExpense : public TFrame_PreferenceGridPage {
public:
    explicit TFrame_UserVendorExpense(QWidget* parent);
};
class TFrame_UserVendorItem : public TFrame_PreferenceGridPage {
public:
    explicit TFrame_UserVendorItem(QWidget* parent);
};

// The sessions page: the sessions with their start and finish dates.
class TFrame_ControlSession : public TFrame_PreferenceGridPage {
public:
    explicit TFrame_ControlSession(QWidget* parent);
};
