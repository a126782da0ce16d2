#pragma once

class QWidget;

// Only one incremental-search box of a screen holds text at a time.
namespace AlterIncrementalSearch {

// The property that marks a widget as an incremental-search box (set true by the box).
inline constexpr const char* IncrementalSearchProperty = "IncrementalSearch";

// Empties every incremental-search box of the form whose objectName differs from the given
// box's. A box is a widget with the property above set true and a writable "text" property.
void ClearOtherSearches(QWidget* form, const QWidget* searchBox);

} // namespace AlterIncrementalSearch
