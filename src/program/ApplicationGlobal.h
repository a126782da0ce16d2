#pragma once

// Program-wide constants and settings, all of them; a file that needs only some includes the
// topic's own header, so that a change to one topic rebuilds only its users. The start-up
// module fills the folders, locale values and masks; the data store sets the mode and the field
// sizes; each screen sets its number.
#include "program/DataStoreMode.h"
#include "program/FieldSizes.h"
#include "program/NumberFormats.h"
#include "program/ProductConstants.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"

// Shutdown step: empties the texts.
void ClearApplicationGlobal();
