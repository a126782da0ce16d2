#pragma once

#include "platform/dataset/DataSource.h"

#include <QLineEdit>
#include <functional>
#include <memory>

namespace pavilo::widgets {

class InputGuard;

// A box that moves its dataset, as the user types, to the first row (in the dataset's
// current order) whose search field begins with the text, without regard to case unless
// asked. A text that no row begins with leaves the dataset where it is.
class IncrementalSearch : public QLineEdit {
    Q_OBJECT
public:
    explicit IncrementalSearch(QWidget* parent = nullptr);
    ~IncrementalSearch() override;

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const;
    void setSearchField(const QString& fieldName) { searchField_ = fieldName; }
    void setCaseSensitive(bool sensitive) { caseSensitive_ = sensitive; }
    // A picture mask that typing must fit (e.g. digits only for a number field); a refused key
    // is made known (InputGuard).
    void setPictureMask(const QString& mask);

    // Searches for the current text; true when a row was found.
    bool search();

    // After each search (found: whether a row begins with the text).
    std::function<void(IncrementalSearch&, bool found)> OnAfterSearch;

signals:
    void afterSearch(bool found);

private:
    QString searchCaption() const;

    class Link;
    std::unique_ptr<Link> link_;
    InputGuard* guard_;
    QString searchField_;
    bool caseSensitive_ = false;
};

} // namespace pavilo::widgets
