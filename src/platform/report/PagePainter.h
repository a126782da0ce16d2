#pragma once

#include "platform/report/PageModel.h"

class QPainter;

namespace pavilo::report {

enum class PaintTarget { Preview, Output };

// Paints a page's drawing operations with a painter. The painter draws in device pixels of a
// device of `deviceDpi`; `zoom` 1.0 is the page's real size. Output targets leave out the
// operations meant for the preview only.
void paintPage(QPainter& painter, const Page& page, double deviceDpi, double zoom = 1.0,
               PaintTarget target = PaintTarget::Output);

// The Qt text flags a text operation is drawn with.
int textFlags(const TextOp& text);

} // namespace pavilo::report
