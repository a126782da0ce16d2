#include "platform/archive/ZipArchive.h"
