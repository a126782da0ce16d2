#pragma once

#include <QFrame>

class QGroupBox;

namespace pavilo::widgets {
class DBGrid;
class DBRichEdit;
} // namespace pavilo::widgets

// The session packages page: the sessions above (choosing the session whose packages are
// shown), the packages below with the rich-text editor of the current package's
// description. The screen makes both grids read-only while no session exists.
class TFrame_ControlSessionPackage : public QFrame {
    Q_OBJECT
public:
    explicit TFrame_ControlSessionPackage(QWidget* parent);

    QGroupBox* GroupBox_Session;
    pavilo::widgets::DBGrid* wwDBGrid_Session;
    QWidget* Panel_Spacer;
    QGroupBox* GroupBox_Package;
    pavilo::widgets::DBGrid* wwDBGrid_Framed;
    pavilo::widgets::DBRichEdit* wwDBRichEdit_Package;

    // Binds the rich-text editor to the packages' "ssnp_blob", which the package grid then
    // shows as plain text and edits through the editor.
    void AttachRichTextEditor();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FrameResize();
};
