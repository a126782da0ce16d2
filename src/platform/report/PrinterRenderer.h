#pragma once

#include "platform/report/PageModel.h"

#include <functional>

class QPrinter;

namespace pavilo::report {

// Prints a generated report on a printer. When the printer makes the copies itself, or one
// copy is asked for, one pass prints everything; otherwise the pages are sent once per copy
// (collated: the whole report again; not collated: each page again).
// `status` is told each page number as it is sent.
void printDocument(const Document& document, QPrinter& printer, int copies, bool collate,
                   const std::function<void(int page)>& status = {});

} // namespace pavilo::report
