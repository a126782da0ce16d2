#pragma once

// Checks of the open database's structure at start.
namespace ApplicationMaintenance {

// Runs at start on a server store; a place for structure checks, none needed yet.
void CheckDatabaseStructure();

} // namespace ApplicationMaintenance
