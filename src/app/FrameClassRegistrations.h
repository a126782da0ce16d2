#pragma once

// Registers every frame class that a screen creates by name (the preference pages, the
// address frame, the wizard pages) in FrameClassRegistry. Run once at start, before the
// program body; a second call changes nothing. An area joins with one line in the .cpp.
void RegisterFrameClasses();
