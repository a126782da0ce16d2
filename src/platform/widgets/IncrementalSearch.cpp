/*
 * Implements the search box: each edit the InputGuard accepts runs search(). search() finds the
 * first row whose search field starts with the text, moves the dataset's record number to it, and
 * then reports the outcome through the callback and the signal. The private Link only holds the
 * data source and ignores the dataset's events.
 */
#include "platform/widgets/IncrementalSearch.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/widgets/InputGuard.h"

namespace pavilo::widgets {

class IncrementalSearch::Link : public data::DataLink {
protected:
    void dataEvent(data::DataEvent, data::Field*) override {}
};

IncrementalSearch::IncrementalSearch(QWidget* parent)
    : QLineEdit(parent), link_(std::make_unique<Link>()),
      guard_(new InputGuard(*this, [this] { return searchCaption(); })) {
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!guard_->check())
            return;
        // A silent abort from moving the record is swallowed; other errors leave the handler.
        try {
            search();
        } catch (const data::Abort&) {
        }
    });
}

IncrementalSearch::~IncrementalSearch() = default;

void IncrementalSearch::setDataSource(data::DataSource* source) {
    link_->setDataSource(source);
}

data::DataSource* IncrementalSearch::dataSource() const {
    return link_->dataSource();
}

void IncrementalSearch::setPictureMask(const QString& mask) {
    guard_->setPictureMask(mask);
}

QString IncrementalSearch::searchCaption() const {
    // Named as the list's column it searches.
    data::DataSet* ds = link_->dataSet();
    const data::Field* field =
        ds && ds->active() && !searchField_.isEmpty() ? ds->findField(searchField_) : nullptr;
    return field ? QStringLiteral("The %1 search").arg(field->displayLabel()) : QString();
}

bool IncrementalSearch::search() {
    data::DataSet* ds = link_->dataSet();
    const QString wanted = text();
    // An empty text, a closed dataset or an unset field searches nothing and reports nothing.
    if (!ds || !ds->active() || wanted.isEmpty() || searchField_.isEmpty())
        return false;
    const data::Field& field = ds->fieldByName(searchField_);
    const Qt::CaseSensitivity cs = caseSensitive_ ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Only the match moves the cursor.
    const int found = ds->findByPrefix(field, wanted, cs);
    // findByPrefix gives a 0-based index while recNo is 1-based: found 0 means record 1, and there
    // is no move when the dataset is already there.
    if (found >= 0 && found + 1 != ds->recNo())
        ds->setRecNo(found + 1);
    if (OnAfterSearch)
        OnAfterSearch(*this, found >= 0);
    emit afterSearch(found >= 0);
    return found >= 0;
}

} // namespace pavilo::widgets
