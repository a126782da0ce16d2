#pragma once

// Opens the modules the registration screen works on, in the screen's order: registrations,
// their lines, their user fields, the sessions and the session packages. When one cannot be
// opened (a damaged briefcase file, a store that refuses), the modules opened so far are
// closed again, nothing is written, and the error (naming the file) goes to the caller.
void OpenRegistrationModules();

// Closes them in the screen's order: sessions, packages, registrations, user fields, lines.
void CloseRegistrationModules();
