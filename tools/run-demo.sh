#!/usr/bin/env bash
# Builds the board and starts it on a copy of the bundled demo board. The copy lives in
# build/demo-board and is kept between runs, so what callers leave behind stays; delete it to
# start afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/release virl virl-door virl-dsz >/dev/null

board=build/demo-board
if [ ! -d "$board" ]; then
  mkdir -p "$board"
  cp -R demo/. "$board"/
fi
# The sample door that DOOR1.BAT starts, fresh from the build.
cp build/release/virl-door "$board"/
cp build/release/virl-dsz "$board"/
cd "$board"

# One screen on how to call the board, before the console takes the terminal over.
if [ -t 0 ] && [ -t 1 ]; then
  clear
  cat <<'INTRO'
VIRL demo board
===============

The board starts on this terminal: this is the sysop's console.
When it shows "Awaiting Caller", call it from another terminal:

    telnet 127.0.0.1 2323

New caller: type your first and last name, answer Y to "Your Name Is ...",
and register (password twice, terminal, telephone, address). S signs off.
Calling again: the same name and your password.

Sysop at this console:  F5 = a local call (the same logon)
                        F6 = straight to the maintenance menu
                        F9 = help on every console key
                        F10 = shut the board down

There is no built-in account. To make the first sysop: register (over
telnet or with F5), then during that call press F4 here and type 9.
The level is saved in the record when the call ends.

INTRO
  read -r -p "Press Enter to start the board (Ctrl-C to stop here) " _
fi
exec ../release/virl
