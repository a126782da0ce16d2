#!/usr/bin/env bash
# Puts the demonstration show into Pavilo's data folder when that folder holds no briefcase
# files yet; files that are there are never touched.
#   tools/install-demo-data.sh <build-dir>
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: install-demo-data.sh <build-dir>}"
generator="$build/bin/pavilo-demo-data"

if [ -x "$generator" ]; then
  folder="$("$generator" --print-data-folder)"
else
  # Without the generator: the same folder from the project's version number.
  version="$(sed -n 's/^project(Pavilo VERSION \([0-9][0-9.]*\).*/\1/p' "$top/CMakeLists.txt")"
  folder="${XDG_DATA_HOME:-$HOME/.local/share}/Corvane PC Services/Pavilo/$version/"
fi

shopt -s nullglob
existing=("$folder"/cds*.xml)
if [ "${#existing[@]}" -gt 0 ]; then
  echo "Data folder $folder already holds briefcase files; demonstration data not installed."
  exit 0
fi

if [ -x "$generator" ]; then
  "$generator" "$folder"
else
  mkdir -p "$folder"
  cp -n "$top"/data/demo/cds*.xml "$folder"
  echo "Copied the demonstration briefcase files to $folder"
fi
