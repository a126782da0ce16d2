#pragma once

// The unit start-up steps that come before the program body and after the single-instance
// check: the program's folders first, so that no setting and no resource is ever looked for
// in the folder the program was started from, then the splash window. False when the splash
// window could not be built; the reason was shown in an error box through the dialog helper.
bool RunStartUpSteps();
