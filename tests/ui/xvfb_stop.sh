#!/usr/bin/env bash
# End-to-end run of a stopped calculation under Xvfb with real X events: from
# a temporary copy of the program's folder with a temporary APPDATA, open a
# new page with Ctrl+N, commit "7" in A1 and the endless loop below in A2.
# After 2 s the progress window "正在计算……" must show; Escape stops the
# calculation, and within 1 s a close request must bring the exit dialog
# (the time is printed). The dialog is dismissed; A1 must still be 7 and A2
# must show the error "calculation cancelled" (read through the clipboard);
# one undo must empty A2 again. Closed through the exit dialog, the cached
# page must hold A1 = 7.
#
#   xvfb_stop.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  program_session_outside 170 "$1" "$2" xclip
fi
program_session_inside "$2" "$3"

fail() { program_fail "$@"; }

now_ms() { date +%s%3N; }

# The text the program puts on the clipboard for the current cell.
copied() {
  xdotool key ctrl+c
  sleep 0.3
  timeout 5 xclip -o -selection clipboard 2>/dev/null || fail "the clipboard could not be read"
}

wait_exit_dialog() {
  find_window "退出提示" 300 "$1"
}

start_program

xdotool windowfocus --sync "$main"
xdotool key ctrl+n
sleep 0.3
xdotool type --delay 30 '7'
xdotool key ctrl+Return
sleep 0.3
xdotool key Down
sleep 0.2
xdotool type --delay 30 'for (var i = 0; true; i += 1) { }; 1'
xdotool key ctrl+Return
sleep 2
find_window "正在计算……" 100 3 >/dev/null || fail "no progress window 2 s into the endless loop"

start=$(now_ms)
xdotool key Escape
python3 "$here/../tools/xscreen.py" close "$main"
dialog=$(wait_exit_dialog 1) || fail "no exit dialog within 1 s of Escape and a close request"
answered=$(now_ms)
echo "Escape to the exit dialog: $((answered - start)) ms"
xdotool windowfocus --sync "$dialog"
xdotool key Escape # keeps the window
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "norik ended on Escape in the exit dialog"
xdotool windowfocus --sync "$main"
sleep 0.2

a2=$(copied)
[ "$a2" = '"valueError: calculation cancelled"' ] || fail "A2 shows '$a2', not the cancelled error"
xdotool key Up
a1=$(copied)
[ "$a1" = '"7"' ] || fail "A1 shows '$a1', not 7"
xdotool key ctrl+z
sleep 0.3
xdotool key Down
a2=$(copied)
[ "$a2" = 'none' ] || fail "after one undo A2 shows '$a2', not nothing"

close_through_exit_dialog

read -r _ file < <(cached_page page1)
[ -n "$file" ] && [ -f "$file" ] || fail "the page was not cached (the list names '$file')"
value=$(value_of_a1 "$file")
[ "$value" = 7 ] || fail "A1 in the cached page is '$value', not 7"
echo "PASS"
