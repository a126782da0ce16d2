#pragma once

#include <QFrame>

class QLineEdit;

// The address block that the member and vendor screens embed: six boxes, each showing its
// hint, which the screens bind to their address data.
class TFrame_ApplicationAddress : public QFrame {
    Q_OBJECT
public:
    explicit TFrame_ApplicationAddress(QWidget* parent = nullptr);

    QLineEdit* DBEdit_AddressLine1;
    QLineEdit* DBEdit_AddressLine2;
    QLineEdit* DBEdit_City;
    QLineEdit* DBEdit_State;
    QLineEdit* DBEdit_Zip;
    QLineEdit* DBEdit_Country;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FrameResize();
};
