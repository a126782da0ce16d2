#pragma once

#include <initializer_list>

class EntityDataModule;

// Closing the modules of an entry screen without losing rows. Closing a module that works
// on a briefcase file writes the file; when that write fails the module stays open with
// every row, and the user chooses: write again, or close the screen and keep the rows in
// memory. Kept rows are written at the next close of the screen's modules (the screen's
// next opening does it first) or when the program ends.

// Closes the modules in the order given, asking as above for each one that cannot write
// its file. Other errors reach the caller.
void CloseScreenModules(std::initializer_list<EntityDataModule*> modules);

// Writes and closes modules that still hold rows kept by an earlier failed close, so that
// the screen opens them afresh. Raises the write error when a file still cannot be written.
void WriteKeptScreenModules(std::initializer_list<EntityDataModule*> modules);
