#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests or benchmarks), and starts
# Pavilo on the demonstration data.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/tools/install-deps.sh"
"$top/tools/build.sh" --programs
build="${PAVILO_BUILD_DIR:-$top/build}"
if [ -x "$top/tools/install-demo-data.sh" ]; then
  "$top/tools/install-demo-data.sh" "$build"
fi
exec "$build/bin/pavilo" "$@"
