# The transfer driver: virl-dsz, built with the board, runs lrzsz on the caller's line.
# The board runs this file with the driver's command line; a copy of virl-dsz next to this
# file comes first, else PATH. Uploads run in the uploads directory, so the path is taken
# from this file's own name.
dsz="$(dirname "$0")/virl-dsz"
[ -x "$dsz" ] || dsz=virl-dsz
exec "$dsz" "$@"
