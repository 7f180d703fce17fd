#!/usr/bin/env bash
# A failing edit reaches the cache, under Xvfb with real X events: from a
# temporary copy of the program's folder with a temporary APPDATA, a new
# page gets 7 on A1 (committed with Ctrl+Return) and 12 s to reach the
# cache; then "1 / 0" on A2, whose error window is closed with Escape. 12 s
# later a SIGKILL: the page's cache file must hold A2's division (its value
# the number layer's "div with zero") beside A1; the next start, closed
# untouched, must still cache the page (it came back modified). The other
# failing edits (a refused text, a cycle, a stop, 插入行 and 删除行) are
# covered offscreen.
#
#   xvfb_failing_edit.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  program_session_outside 170 "$1" "$2"
fi
program_session_inside "$2" "$3"

start_program
type_into_new_page 7
# The page is in the cache now; what follows must be written again.
sleep 12
read -r active file < <(cached_page page1)
[ -n "$file" ] || fail "12 s after the first edit the list names no cache file for page1"
xdotool key Down
sleep 0.2
printf '%s' '1 / 0' | xdotool type --delay 30 --file -
xdotool key ctrl+Return
close_error_window "committing 1 / 0"
sleep 12
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true

read -r active file < <(cached_page page1)
[ -n "$file" ] || fail "after the kill the list names no cache file for page1"
[ -f "$file" ] || fail "the cache file $file is missing"
values=$(cell_values "$file" A1 A2)
first=$(sed -n 1p <<<"$values")
second=$(sed -n 2p <<<"$values")
[ "$first" = 7 ] || fail "A1 in the cache file is '$first', not 7"
case "$second" in
  *"div with zero"*) ;;
  *) fail "12 s after the failing edit A2 in the cache file is '$second', not the error of 1 / 0" ;;
esac

start_program
close_through_exit_dialog
read -r active again < <(cached_page page1)
[ "$again" = "$file" ] || fail "after the kill the page came back clean ('$again' is no longer its cache file)"
second=$(cell_values "$file" A2)
case "$second" in
  *"div with zero"*) ;;
  *) fail "after the kill and a restart A2 is '$second'" ;;
esac
echo "PASS: 12 s after a failing edit a SIGKILL lost nothing: page1 came back with A2 = 1 / 0"
