#pragma once

#include "screens/ToolScreenParts.h"

class QGroupBox;

namespace pavilo::widgets {
class DBGrid;
class DBRichEdit;
class IncrementalSearch;
} // namespace pavilo::widgets

// The notes screen: the list of note identifications with a search under it, the selected
// note's rich text, and a navigator. It sets the active-screen number while it exists and
// gives back the one it found; it keeps its placement. Opened modally by the pop-up
// helper (CommonPopupDisplay::DisplayNotePad), which stores it in Form_ApplicationNotes.
class TForm_ApplicationNotes : public TToolScreen {
    Q_OBJECT
public:
    // Opens the notes; an error of the module ends the creation.
    explicit TForm_ApplicationNotes(QWidget* parent = nullptr);
    ~TForm_ApplicationNotes() override;

    QGroupBox* GroupBox_Id;
    pavilo::widgets::DBGrid* wwDBGrid_NoteId;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_Id;
    QGroupBox* GroupBox_Notes;
    pavilo::widgets::DBRichEdit* wwDBRichEdit_Note;

    int Tag = 0;

    static constexpr int ScreenWidth = 796;
    static constexpr int MinimumHeight = 590;

    // Closes as Escape and Close do: asks first when a note is being edited.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void DataSourceAssignment();
    void FormPositioning();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void PrintBtnClick();
    void DBNavigator1BeforeAction();
    void DBNavigator1Click();
    void LayoutIdBox();

    int previousScreenCode_ = 0;
    bool ready_ = false;
    bool closing_ = false;
    int idBaseHeight_ = 0;
    int notesBaseHeight_ = 0;
};

// Registers the notes screen with the pop-up helper.
void RegisterApplicationNotesScreen();
