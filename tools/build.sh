#!/usr/bin/env bash
# Configures (once) and builds Pavilo in build/ with every core; later runs are incremental.
#   tools/build.sh             everything: the programs, the tests and the benchmarks
#   tools/build.sh --programs  only what running Pavilo needs (./run.sh), in the same build
#                              folder, so a later ./test.sh reuses what was built
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PAVILO_BUILD_DIR:-$top/build}"
targets=()
if [ "${1:-}" = "--programs" ]; then
  targets=(--target pavilo_programs)
fi
if [ ! -f "$build/build.ninja" ]; then
  # Clang (in the package list) with precompiled headers builds in about half the CPU time of
  # GCC; either compiler builds the same program.
  compilers=()
  if command -v clang++ > /dev/null && command -v clang > /dev/null; then
    compilers=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)
  fi
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}"
fi
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
