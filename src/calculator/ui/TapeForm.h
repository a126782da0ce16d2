#pragma once

#include "calculator/CalcSettings.h"
#include "calculator/CalcTape.h"

#include <QAbstractListModel>
#include <QListView>
#include <QWidget>
#include <vector>

class QMenu;
class QToolBar;
class TMainZezaVoveulatorForm;

// The tape's lines: each owns the snapshot of the state it was written from.
class TapeLinesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const TCalcState& Line(int row) const { return lines_.at(static_cast<std::size_t>(row)); }
    void Append(const TCalcState& line);
    void SetLastKey(int row, int key);
    void RemoveFrom(int row); // the lines from `row` to the end
    void Clear();
    void Redraw();

private:
    std::vector<TCalcState> lines_;
};

// The paper tape window: a list of tape lines with a fixed row height (a long tape stays
// fast), a tool bar and a pop-up menu of the tape edits. Owned by the calculator window.
class TTapeForm : public QWidget, public TCalcTape {
    Q_OBJECT
public:
    explicit TTapeForm(TMainZezaVoveulatorForm* calculator);
    ~TTapeForm() override;

    // The engine's tape.
    void AddTapeLine(const TCalcState& line, bool selectNew) override;
    void ReplaceLastTapeOperator(int key) override;

    static QString TapeSymbol(int key);
    void ClearTape();
    int LineCount() const { return model_.rowCount(); }
    const TCalcState& Line(int row) const { return model_.Line(row); }
    // The export: each line as its number in the display mode, a tab and its symbol.
    QStringList TapeToText() const;
    // The lines a copy takes: the selected ones when they form one unbroken run, all when
    // none is selected; false (nothing) when the selection has a gap.
    bool LinesToCopy(QStringList& texts, std::vector<TCalcState>& lines) const;
    void SetTapeFont(const QFont& font);
    // Shows (or keeps hidden) the tape at the calculator's first activation; without a
    // stored placement it stands to the right of the calculator, 160 wide.
    void ShowFirstTime(bool visible);
    // As the program quits: the settings written and the window hidden, its "Tape visible"
    // check left as it is (a close would hide it and take the check away).
    void PutAwayForQuit();
    QFont TapeFont() const;
    // The window's own font, for "Default font".
    QFont DefaultTapeFont() const;

    int CurrentLine() const; // -1 when none
    int SelectedCount() const;
    void SelectLineAlone(int row);
    void SelectLastLine();
    void ClearSelection();
    void RemoveLinesFrom(int row);
    void SetListEnabled(bool enabled);
    void Redraw();
    int ItemHeight() const;
    QListView* List() const { return lbTape_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceBesideCalculator();
    void WriteSettings();

    TMainZezaVoveulatorForm* calculator_;
    TapeLinesModel model_;
    QListView* lbTape_ = nullptr;
    QToolBar* tbMain_ = nullptr;
    QMenu* pmTape_ = nullptr;
    QFont defaultFont_;
    int symbolWidth_ = 0;
    bool placeBesideCalculator_ = false;
    int minimumWidth_ = 0;
    int minimumHeight_ = 0;
    friend class TapeLineDelegate;
};
