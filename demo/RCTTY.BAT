# The sysop's shell over the line: an interactive shell on the call's terminal.
# The board hands the program a raw terminal; a shell wants echo and CR read as a line end.
stty sane 2>/dev/null
printf 'VIRL remote shell.  Type exit to return to the board.\r\n'
exec /bin/sh -i
