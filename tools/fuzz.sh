#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in a build folder of their own and runs each for a given time,
# a few at a time, seeded from data/ and fuzz/seeds/.
#
#   tools/fuzz.sh [seconds per harness, default 600] [harness ...]
#
# Harnesses: fuzz_data_packet fuzz_data_packet_roads fuzz_ini fuzz_rtf fuzz_report_project
# fuzz_page_snapshot fuzz_archive (all when none is named). JOBS harnesses run at once (default 3), BUILD_JOBS compile jobs
# (default 4), FUZZ_BUILD_DIR the build folder (default build-fuzz). The corpus grows in
# <build>/fuzz-corpus/<harness>; an input that fails is kept in
# <build>/fuzz-findings/<time of the run>/<harness> and the run ends with status 1.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$top/build-fuzz}"
seconds="${1:-600}"
[ $# -gt 0 ] && shift
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] &&
  harnesses=(fuzz_data_packet fuzz_data_packet_roads fuzz_ini fuzz_rtf fuzz_report_project
    fuzz_page_snapshot fuzz_archive)

# The fuzzing compiler is needed here only, so the shared package list does not carry it.
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null |
  grep -q 'install ok installed'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "clang++ is missing: apt-get install clang libclang-rt-14-dev" >&2
    exit 2
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" -DPAVILO_FUZZ=ON \
  -DPAVILO_BUILD_TESTS=OFF -DPAVILO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${BUILD_JOBS:-4}" --target "${harnesses[@]}"

# Seeds: files of data/ where it holds that kind of file, and small ones of fuzz/seeds/.
seeds_of() {
  case "$1" in
    fuzz_data_packet | fuzz_data_packet_roads) echo "$top/data/demo" ;;
    fuzz_report_project) echo "$top/data/PAVILO.rav" ;;
  esac
  local own="$top/fuzz/seeds/${1#fuzz_}"
  [ -d "$own" ] && echo "$own"
  return 0
}
dictionary_of() {
  case "$1" in
    fuzz_data_packet | fuzz_data_packet_roads | fuzz_report_project) echo "$top/fuzz/dict/xml.dict" ;;
    fuzz_rtf) echo "$top/fuzz/dict/rtf.dict" ;;
  esac
}

stamp="$(date -u +%Y%m%d-%H%M%S)"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$top/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
run_one() {
  local name="$1"
  local corpus="$build/fuzz-corpus/$name" findings="$build/fuzz-findings/$stamp/$name"
  local log="$build/fuzz-logs/$name.log"
  mkdir -p "$corpus" "$findings" "$build/fuzz-logs"
  local seed
  for seed in $(seeds_of "$name"); do
    if [ -d "$seed" ]; then cp -n "$seed"/* "$corpus"/ 2>/dev/null || true; else cp -n "$seed" "$corpus"/; fi
  done
  local options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$findings/")
  local dict
  dict="$(dictionary_of "$name")"
  [ -n "$dict" ] && options+=(-dict="$dict")
  local status=0
  "$build/fuzz/$name" "${options[@]}" "$corpus" >"$log" 2>&1 || status=$?
  local runs
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)"
  local found
  # Slow inputs are kept as slow-unit-* for a look; they fail the run only past -timeout.
  found="$(find "$findings" -type f ! -name 'slow-unit-*' | wc -l)"
  printf '%-22s %12s executions  %3s findings  exit %s  (%s)\n' \
    "$name" "${runs:-?}" "$found" "$status" "$log"
  [ "$status" -eq 0 ] && [ "$found" -eq 0 ]
}

failed=0
running=0
for name in "${harnesses[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "${JOBS:-3}" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
