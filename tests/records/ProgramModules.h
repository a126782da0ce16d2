#pragma once

#include <functional>

namespace pavilo::test {

// The store's and the records' modules created into their globals in the program's order, and
// freed in the reverse order, as a run of the program does; the number masks are built first,
// as the start-up module builds them. `afterDatabaseModule` runs right
// after the database module is made (a test store points its connection at its server there);
// the notes module is made only when asked for.
struct ProgramModuleChoice {
    bool notes = false;
    std::function<void()> afterDatabaseModule;
};

void CreateProgramModules(const ProgramModuleChoice& choice = {});
// Frees what CreateProgramModules made with the same choice (the notes module only when chosen).
void ReleaseProgramModules(const ProgramModuleChoice& choice = {});

} // namespace pavilo::test
