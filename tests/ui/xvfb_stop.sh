#!/usr/bin/env bash
# End-to-end runs of stopped calculations under Xvfb with real X events: from
# a temporary copy of the program's folder with a temporary APPDATA, open a
# new page with Ctrl+N, commit "7" in A1 and the endless loop below in A2.
# After 2 s the progress window "正在计算……" must show. What a user types
# ahead meanwhile must not act: a click on another cell, a script, Space,
# Return, Enter, Ctrl+Return and Shift+Return leave the calculation running
# and land nowhere. Escape must end it within 1 s (the progress window
# goes), and a close request sent right after Escape must bring the exit
# dialog. The dialog is dismissed; A2 must still be the current cell and
# show the error "calculation cancelled" (read through the clipboard), A1
# must still be 7.
#
# Then a loop of big products in A3 (each step some milliseconds, a few
# instructions) and, after a restart, a loop of arcsines at 10,000 limbs
# (most of a second in each call): for each the progress window must show within 3 s and go
# within 1 s of Escape (both times are printed; about 1 s and well under
# 0.5 s are what the program aims at). One undo must empty A3 again, Delete
# empties A2. Closed through the exit dialog, the cached page must hold A1 =
# 7 and nothing else: nothing typed ahead landed. Started once more, the
# program calculates the cached arcsines: Escape must end that within 1 s too.
#
#   xvfb_stop.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  program_session_outside 240 "$1" "$2" xclip
fi
program_session_inside "$2" "$3"

products='var x = 7 ** 200000; var t = 0; for (var i = 0; true; i += 1) { t = (x * x) % 1000 }'
arcsine='var s = 0; for (var i = 1; i < 30; i += 1) { s = asin(float(0.5).asPrec(10000) / i) }; s'

# The text the program puts on the clipboard for the current cell.
copied() {
  xdotool key ctrl+c
  sleep 0.3
  timeout 5 xclip -o -selection clipboard 2>/dev/null || fail "the clipboard could not be read"
}

wait_exit_dialog() {
  find_window "退出提示" 300 "$1"
}

# Milliseconds from now until the progress window shows (at most $1 s).
progress_shows_ms() {
  local start
  start=$(now_ms)
  find_window "$progress" 100 "$1" >/dev/null || return 1
  echo $(($(now_ms) - start))
}

# Presses Escape; milliseconds until the progress window is gone (at most $1 s).
escape_ends_ms() {
  local start deadline
  start=$(now_ms)
  deadline=$((start + $1 * 1000))
  xdotool key Escape
  while xdotool search --onlyvisible --name "^${progress}\$" >/dev/null 2>&1; do
    (($(now_ms) < deadline)) || return 1
    sleep 0.01
  done
  echo $(($(now_ms) - start))
}

# Commits the text in the current cell, then checks that the progress window
# shows within 3 s and goes within 1 s of Escape.
stopped_in_time() {
  local name=$1 shown ended
  xdotool type --delay 10 "$2"
  xdotool key ctrl+Return
  shown=$(progress_shows_ms 3) || fail "no progress window within 3 s of the $name"
  sleep 0.5
  ended=$(escape_ends_ms 1) || fail "the $name did not stop within 1 s of Escape"
  echo "$name: progress window after $shown ms, gone $ended ms after Escape"
}

start_program

type_into_new_page 7
sleep 0.3
xdotool key Down
sleep 0.2
xdotool type --delay 30 "$endless"
xdotool key ctrl+Return
sleep 2
find_window "$progress" 100 3 >/dev/null || fail "no progress window 2 s into the endless loop"

# Typed ahead: a click on a cell far from A2, a script and the keys that
# press a focused or default button. None stops the calculation or lands.
xdotool mousemove --window "$main" 600 600 click 1
xdotool type --delay 30 'var y = 2; y'
xdotool key space Return KP_Enter ctrl+Return shift+Return
sleep 0.5
find_window "$progress" 100 1 >/dev/null || fail "a key or click other than Escape ended the calculation"

ended=$(escape_ends_ms 1) || fail "the endless loop did not stop within 1 s of Escape"
echo "endless loop: progress window gone $ended ms after Escape"
python3 "$here/../tools/xscreen.py" close "$main"
dialog=$(wait_exit_dialog 10) || fail "no exit dialog after Escape and a close request"
xdotool windowfocus --sync "$dialog"
xdotool key Escape # keeps the window
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "norik ended on Escape in the exit dialog"
xdotool windowfocus --sync "$main"
sleep 0.5

a2=$(copied)
[ "$a2" = '"valueError: calculation cancelled"' ] || fail "A2 shows '$a2', not the cancelled error (or is no longer the current cell)"
xdotool key Up
a1=$(copied)
[ "$a1" = '"7"' ] || fail "A1 shows '$a1', not 7"

xdotool key Down Down
stopped_in_time "loop of big products" "$products"
a3=$(copied)
[ "$a3" = '"valueError: calculation cancelled"' ] || fail "A3 shows '$a3', not the cancelled error"
xdotool key ctrl+z
sleep 0.3
a3=$(copied)
[ "$a3" = 'none' ] || fail "after one undo A3 shows '$a3', not nothing"
xdotool key Up Delete
sleep 0.3

close_through_exit_dialog

read -r _ file < <(cached_page page1)
[ -n "$file" ] && [ -f "$file" ] || fail "the page was not cached (the list names '$file')"
value=$(value_of_a1 "$file")
[ "$value" = 7 ] || fail "A1 in the cached page is '$value', not 7"
printf 'open %s\nprint\n' "$tmp/table.bin" | "$sheet" >"$tmp/cells.txt"
[ "$(cut -f1 "$tmp/cells.txt")" = A1 ] || fail "the cached page holds more than A1: $(cat "$tmp/cells.txt")"

# The arcsines in A2, stopped; then the page with them calculated again at
# the next start stops on Escape as quickly.
start_program
xdotool windowfocus --sync "$main"
xdotool key ctrl+Home Down
stopped_in_time "loop of arcsines at 10,000 limbs" "$arcsine"
close_through_exit_dialog
# The pages are calculated before the main window shows: the progress
# window has the focus then.
"$tmp/app/norik" >"$tmp/out.txt" 2>"$tmp/err.txt" &
pid=$!
find_window "$progress" 100 15 >/dev/null || fail "no progress window while the start calculates the arcsines"
sleep 0.5
ended=$(escape_ends_ms 1) || fail "the start's calculation did not stop within 1 s of Escape"
echo "start: progress window gone $ended ms after Escape"
main=$(find_window norik 1000 30) || fail "the main window did not show after the stopped start"
sleep 0.5
close_through_exit_dialog
echo "PASS"
