/*
 * Builds the address frame: six line edits at fixed pixel positions, each with a numeric Tag and
 * help context as dynamic properties. Each shows its hint as tooltip, status tip and placeholder.
 * A resize event runs the base handler, then FrameResize, which only traces its entry and exit.
 */
#include "common/FrameApplicationAddress.h"

#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"

#include <QLineEdit>

namespace {

// The box is owned by the frame and is destroyed with it; place gives x, y, width and height in
// the frame's coordinates.
QLineEdit* addressBox(QWidget* frame, const char* name, int tag, const QString& hint,
                      int helpContext, const QRect& place) {
    auto* box = new QLineEdit(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("Tag", tag);
    box->setProperty("HelpContext", helpContext);
    box->setToolTip(hint);
    box->setStatusTip(hint);
    box->setPlaceholderText(hint);
    box->setGeometry(place);
    return box;
}

} // namespace

TFrame_ApplicationAddress::TFrame_ApplicationAddress(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame_ApplicationAddress"));
    resize(261, 100);
    DBEdit_AddressLine1 = addressBox(this, "DBEdit_AddressLine1", 3,
                                     QStringLiteral("First address line"), 1130, {0, 0, 260, 22});
    DBEdit_AddressLine2 = addressBox(this, "DBEdit_AddressLine2", 4,
                                     QStringLiteral("Second address line"), 1140, {0, 25, 260, 22});
    DBEdit_City =
        addressBox(this, "DBEdit_City", 5, QStringLiteral("City"), 1150, {0, 50, 117, 22});
    DBEdit_State = addressBox(this, "DBEdit_State", 6, QStringLiteral("State/Province"), 1160,
                              {121, 50, 63, 22});
    DBEdit_Zip =
        addressBox(this, "DBEdit_Zip", 7, QStringLiteral("Postal code"), 1170, {189, 50, 71, 22});
    // The country box sits at the right end of the fourth row, since 166 plus 94 reaches 260 like
    // the rows above.
    DBEdit_Country =
        addressBox(this, "DBEdit_Country", 8, QStringLiteral("Country"), 1180, {166, 75, 94, 22});
}

void TFrame_ApplicationAddress::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    FrameResize();
}

void TFrame_ApplicationAddress::FrameResize() {
    Trace::Enter(QStringLiteral("TFrame_ApplicationAddress.FrameResize"));
    Trace::Leave();
}
