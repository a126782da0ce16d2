#pragma once

#include <QList>

class QWidget;

namespace pavilo::widgets {

// Sets the order in which Tab visits these controls, each after the one before it, so that a
// screen is walked in the order a person reads it rather than the order it was built in. A
// control that takes no focus itself (a navigator, a radio group) stands for the controls in it
// that do, in their order; one that passes its focus on (a tab control to its tab bar) is
// reached once, at its place in the list.
void setTabChain(const QList<QWidget*>& controls);

} // namespace pavilo::widgets
