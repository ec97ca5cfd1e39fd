# The archive viewer of the file sections: lists what an archive holds.
# Arguments: LOCAL or REMOTE, then the archive's name as the board writes it
# (FILES\UTILS\DEMO.ZIP); backslashes become slashes for the host.
archive=$(printf '%s' "$2" | tr '\\' '/')
if [ ! -f "$archive" ]; then
  printf 'No such archive: %s\r\n' "$2"
  exit 1
fi
# Line ends as the caller's terminal wants them.
unzip -l "$archive" 2>&1 | sed 's/$/\r/'
