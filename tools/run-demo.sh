#!/usr/bin/env bash
# Builds the board and starts it on a copy of the bundled demo board. The copy lives in
# build/demo-board and is kept between runs, so what callers leave behind stays; delete it to
# start afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build/release virl >/dev/null

board=build/demo-board
if [ ! -d "$board" ]; then
  mkdir -p "$board"
  cp -R demo/. "$board"/
fi
cd "$board"
exec ../release/virl
