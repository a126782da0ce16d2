#pragma once

namespace pavilo {

// Every conversion of a wall-clock date and time asks the C library for the local zone.
// Without TZ set, glibc looks at /etc/localtime again on each of them (a file-system call
// per value): reading a table of 20,000 stamped rows spent a third of its time there. This
// names the zone file in TZ once, at start-up, when TZ is not set and the file exists, so
// the zone is read once. The zone in force at start stays for the run.
void PinLocalTimeZone();

} // namespace pavilo
