/*
 * Swaps an address frame's plain line edits for data-aware edits in place, and lists the boxes
 * back in read order. Binding rewrites the frame's own pointer members, so AddressBoxes called
 * afterwards returns the new edits. A box pointer taken before binding is left pointing at a
 * deleted widget.
 */
#include "screens/AddressFrameBinding.h"

#include "common/FrameApplicationAddress.h"
#include "platform/widgets/DBEdit.h"

#include <QLineEdit>
#include <array>

namespace pw = pavilo::widgets;

void BindAddressFrame(TFrame_ApplicationAddress& frame, pavilo::data::DataSource* source,
                      const QStringList& fieldNames) {
    // These are pointers to the frame's members, not their values, so the loop can store each new
    // edit back into the frame.
    const std::array<QLineEdit**, 6> boxes{&frame.DBEdit_AddressLine1, &frame.DBEdit_AddressLine2,
                                           &frame.DBEdit_City,         &frame.DBEdit_State,
                                           &frame.DBEdit_Zip,          &frame.DBEdit_Country};
    for (std::size_t i = 0; i < boxes.size() && i < std::size_t(fieldNames.size()); ++i) {
        QLineEdit* plain = *boxes[i];
        const QString& field = fieldNames.at(qsizetype(i));
        auto* edit = new pw::DBEdit(&frame);
        edit->setObjectName(plain->objectName());
        edit->setProperty("Tag", plain->property("Tag"));
        edit->setProperty("HelpContext", plain->property("HelpContext"));
        edit->setToolTip(plain->toolTip());
        edit->setStatusTip(plain->statusTip());
        edit->setPlaceholderText(plain->placeholderText());
        edit->setGeometry(plain->geometry());
        edit->setDataSource(source);
        edit->setDataField(field);
        edit->setProperty("dataField", field);
        // A widget created under a parent that is already shown stays hidden until it is shown.
        edit->show();
        *boxes[i] = edit;
        // The old box is deleted only after the frame holds the new edit.
        delete plain;
    }
}

QList<QWidget*> AddressBoxes(const TFrame_ApplicationAddress& frame) {
    return {frame.DBEdit_AddressLine1, frame.DBEdit_AddressLine2, frame.DBEdit_City,
            frame.DBEdit_State,        frame.DBEdit_Zip,          frame.DBEdit_Country};
}
