# Door 1: Guess-A-Number, the sample door built with the board (virl-door).
# It reads DORINFO1.DEF from this directory. The board runs this file with /bin/sh and one
# argument, LOCAL or REMOTE; a copy of the game in this directory comes first, else PATH.
door=./virl-door
[ -x "$door" ] || door=virl-door
exec "$door" DORINFO1.DEF
