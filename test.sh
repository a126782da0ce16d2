#!/usr/bin/env bash
# Installs what is missing, builds, starts the test database server and runs every test.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/tools/install-deps.sh"
"$top/tools/build.sh"
build="${PAVILO_BUILD_DIR:-$top/build}"
cleanup() { :; }
if [ -x "$top/tools/test-services.sh" ]; then
  # Starts a throw-away MariaDB server on loopback and exports where to reach it.
  # shellcheck source=/dev/null
  source "$top/tools/test-services.sh"
  # A server of the run still running after the stop fails the run.
  trap 'stop_test_services || exit 1' EXIT
fi
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
