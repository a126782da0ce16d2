#pragma once

#include <QString>

namespace pavilo::http {

// The dotted IPv4 address of the first network interface that is up and not the loopback
// interface; empty when there is none. Reads the interfaces only: no name lookup.
QString FirstIPv4Address();

} // namespace pavilo::http
