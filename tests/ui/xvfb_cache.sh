#!/usr/bin/env bash
# End-to-end run of the page cache under Xvfb with real X events: from a
# temporary copy of the program's folder with a temporary APPDATA, open a new
# page with Ctrl+N, type "-5" on A1, "(2 + 3) * 4" on A2, "\"abc\"" on A3 and
# "2 ** 100" on A4 (the first key, whatever it is, moves the typing into the
# formula bar and is kept), commit each with Ctrl+Return and close through
# the exit dialog; the page's cache file must hold the four values. Started
# again and closed without a touch, the page must still be cached (it came
# back modified) and still be the current tab.
#
# Then, in a fresh data folder: "2 ** 100" in a new page, 12 s of waiting and a SIGKILL;
# the page's edit must be in the cache already, and the next start must show
# the page modified with A1's value. Last, two programs on one data folder:
# the second must say so in its message window and end (code 1) without
# touching the cache list, and the first one's close must keep its page.
#
#   xvfb_cache.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  program_session_outside 290 "$1" "$2"
fi
program_session_inside "$2" "$3"

fail() { program_fail "$@"; }

start() { start_program; }

# Ctrl+N, the text typed (its first character moves the typing into the
# formula bar) and committed with Ctrl+Return. From standard input: as an
# argument "-5" would be read as an option.
type_into_new_page() {
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+n
  sleep 0.3
  printf '%s' "$1" | xdotool type --delay 30 --file -
  xdotool key ctrl+Return
}

# The scripts typed and their values, as Python prints them.
typed=('-5' '(2 + 3) * 4' '"abc"' '2 ** 100')
expected_all=$(python3 -c 'print(-5); print((2 + 3) * 4); print("abc"); print(2 ** 100)')
expected=$(python3 -c 'print(2 ** 100)')

start
xdotool windowfocus --sync "$main"
xdotool key ctrl+n
sleep 0.3
for script in "${typed[@]}"; do
  printf '%s' "$script" | xdotool type --delay 30 --file -
  xdotool key ctrl+Return
  sleep 0.3
  xdotool key Down
  sleep 0.1
done
close_through_exit_dialog

[ -f "$cache/cacheList.json" ] || fail "no cache list was written"
read -r active file < <(cached_page page1)
[ -n "$file" ] || fail "the list names no cache file for the edited page page1"
[ "$(dirname "$file")" = "$cache" ] || fail "the cache file $file is not in $cache"
[ -f "$file" ] || fail "the cache file $file is missing"
[ "$active" = 1 ] || fail "activeIndex is $active, not the new page's tab 1"
values=$(cell_values "$file" A1 A2 A3 A4)
[ "$values" = "$expected_all" ] || fail "A1 to A4 in the cached page are '$values', not '$expected_all'"

# Started again and closed untouched: a page that came back clean would have
# dropped its cache file.
start
close_through_exit_dialog
read -r active again < <(cached_page page1)
[ "$again" = "$file" ] || fail "after a restart the page no longer names its cache file ('$again'): it came back clean"
[ "$active" = 1 ] || fail "after a restart activeIndex is $active, not 1"
values=$(cell_values "$file" A1 A2 A3 A4)
[ "$values" = "$expected_all" ] || fail "after a restart A1 to A4 in the cached page are '$values'"
echo "PASS: typed ${typed[*]} into a new page, its cache file holds their values and it comes back modified and current"

# ---- a kill loses at most the last few seconds of edits ----
export APPDATA="$tmp/appdata-kill"
cache="$APPDATA/norik/cache"
mkdir -p "$APPDATA"
start
type_into_new_page '2 ** 100'
sleep 12
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
read -r active file < <(cached_page page1)
[ -n "$file" ] || fail "12 s after the edit the list names no cache file for page1"
value=$(value_of_a1 "$file")
[ "$value" = "$expected" ] || fail "12 s after the edit A1 in the cache file is '$value', not $expected"
start
close_through_exit_dialog
read -r active again < <(cached_page page1)
[ "$again" = "$file" ] || fail "after the kill the page came back clean ('$again' is no longer its cache file)"
value=$(value_of_a1 "$file")
[ "$value" = "$expected" ] || fail "after the kill and a restart A1 is '$value'"
echo "PASS: 12 s after the edit a SIGKILL lost nothing: the page came back modified with A1 = $expected"

# ---- two programs, one data folder ----
start
first=$pid
first_main=$main
list_before=$(sha256sum "$cache/cacheList.json")
"$tmp/app/norik" >"$tmp/out2.txt" 2>"$tmp/err2.txt" &
pid=$!
box=$(find_window "norik已在运行" 200 30) || fail "the second program showed no message window"
xdotool windowfocus --sync "$box"
xdotool key Return
rc=0
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the second program did not end after its message"
wait "$pid" || rc=$?
[ "$rc" = 1 ] || fail "the second program ended with code $rc, not 1"
[ "$(sha256sum "$cache/cacheList.json")" = "$list_before" ] || fail "the second program changed the cache list"
pid=$first
main=$first_main
type_into_new_page 7
sleep 0.3
close_through_exit_dialog
read -r active file < <(cached_page page2)
[ -n "$file" ] || fail "the first program's close did not keep its new page page2"
value=$(value_of_a1 "$file")
[ "$value" = 7 ] || fail "A1 of the first program's page is '$value', not 7"
echo "PASS: a second program on the same data folder said so and ended; the first kept its page"
