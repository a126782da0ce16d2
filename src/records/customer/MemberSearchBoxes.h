#pragma once

#include <QString>

class QGroupBox;

namespace pavilo::data {
class DataSource;
}
namespace pavilo::widgets {
class IncrementalSearch;
}

// The four searches under a member list: key, business name, last and first name.
struct MemberSearchBoxes {
    pavilo::widgets::IncrementalSearch* id;
    pavilo::widgets::IncrementalSearch* business;
    pavilo::widgets::IncrementalSearch* last;
    pavilo::widgets::IncrementalSearch* first;

    // Binds each box to its member field of the source.
    void Bind(pavilo::data::DataSource* source) const;
    // The word for a member from the key's label ("Member Id" gives "Member"); when it is not
    // "Customer" it captions the list box (word + " List") and the key and name search hints.
    // Returns the word.
    QString ApplyMemberWord(QGroupBox* list) const;
};
