#!/usr/bin/env bash
# A failing edit reaches the cache, under Xvfb with real X events: from a
# temporary copy of the program's folder with a temporary APPDATA, a new
# page gets "1 / 0" on A1, committed with Ctrl+Return; the error window that
# says why is closed with Escape. 12 s later a SIGKILL: the cache list must
# name the page's cache file, whose A1 holds the division (its value the
# number layer's "div with zero"); the next start, closed untouched, must
# still cache the page (it came back modified). The other failing edits
# (a refused text, a cycle, a stop, 插入行 and 删除行) are covered offscreen.
#
#   xvfb_failing_edit.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  program_session_outside 150 "$1" "$2"
fi
program_session_inside "$2" "$3"

fail() { program_fail "$@"; }

start_program
xdotool windowfocus --sync "$main"
xdotool key ctrl+n
sleep 0.3
printf '%s' '1 / 0' | xdotool type --delay 30 --file -
xdotool key ctrl+Return
box=$(find_window "错误信息" 200 10) || fail "no error window after committing 1 / 0"
xdotool windowfocus --sync "$box"
xdotool key Escape
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name '^错误信息$' >/dev/null 2>&1 || break
  sleep 0.1
done
sleep 12
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true

[ -f "$cache/cacheList.json" ] || fail "no cache list was written"
read -r active file < <(cached_page page1)
[ -n "$file" ] || fail "12 s after the failing edit the list names no cache file for page1"
[ -f "$file" ] || fail "the cache file $file is missing"
value=$(value_of_a1 "$file")
case "$value" in
  *"div with zero"*) ;;
  *) fail "A1 in the cache file is '$value', not the error of 1 / 0" ;;
esac

start_program
close_through_exit_dialog
read -r active again < <(cached_page page1)
[ "$again" = "$file" ] || fail "after the kill the page came back clean ('$again' is no longer its cache file)"
value=$(value_of_a1 "$file")
case "$value" in
  *"div with zero"*) ;;
  *) fail "after the kill and a restart A1 is '$value'" ;;
esac
echo "PASS: 12 s after a failing edit a SIGKILL lost nothing: page1 came back modified with A1 = 1 / 0"
