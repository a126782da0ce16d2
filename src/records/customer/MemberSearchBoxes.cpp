/*
 * Binds the four member searches to a data source by field name, and words the list's captions
 * from the member key's label. The label loses its " Id". Unless the result is "Customer", the
 * result retitles the list box and rewrites the key, last-name and first-name search hints.
 */
#include "records/customer/MemberSearchBoxes.h"

#include "platform/widgets/IncrementalSearch.h"
#include "records/customer/DataModuleCustomer.h"

#include <QGroupBox>

void MemberSearchBoxes::Bind(pavilo::data::DataSource* source) const {
    const std::pair<pavilo::widgets::IncrementalSearch*, const char*> searches[] = {
        {id, "cstmr_key"},
        {business, "cstmr_business_name"},
        {last, "cstmr_last_name"},
        {first, "cstmr_first_name"}};
    for (const auto& [box, field] : searches) {
        box->setDataSource(source);
        box->setSearchField(QString::fromLatin1(field));
    }
}

QString MemberSearchBoxes::ApplyMemberWord(QGroupBox* list) const {
    // An empty label falls back to "Member Id". Every " Id" is then removed, so "Member Id" gives
    // "Member".
    QString word = MemberIdLabel.isEmpty() ? QStringLiteral("Member Id") : MemberIdLabel;
    word.replace(QStringLiteral(" Id"), QString());
    // The design's captions already say "Customer", so nothing is rewritten. The business-name
    // hint never names a member, so it is never reworded.
    if (word == QLatin1String("Customer"))
        return word;
    list->setTitle(word + QStringLiteral(" List"));
    const std::pair<QWidget*, const char*> hints[] = {
        {id, " Number Lookup - type here to search"},
        {last, " Last Name Lookup - type here to search"},
        {first, " First Name Lookup - type here to search"}};
    for (const auto& [box, hint] : hints) {
        box->setToolTip(word + QString::fromLatin1(hint));
        box->setStatusTip(box->toolTip());
    }
    return word;
}
