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
# the page modified with A1's value. Then two programs on one data folder:
# the second must say so in its message window and end (code 1) without
# touching the cache list, and the first one's close must keep its page.
#
# Then the kills of the cache's attacks, each in a fresh data folder, each
# edit on disk within 10 s of it (by the file's time):
# - a failed write: 101 is cached, the file size limit of the running
#   program drops to 0 (a full disk), 103 and 104 are typed; the file stays
#   as it was until the limit is lifted, then takes them without a further
#   edit, and a SIGKILL loses neither;
# - a long calculation: 12345 in A1 and an endless loop in A2; both texts
#   reach the cache while A2 calculates, a SIGKILL loses neither, and the
#   next start (Escape stops the loop again) has them;
# - between a page file and the list: a page is cached, the program killed
#   and the list rewritten without the page, as if the kill had come before
#   it; the next start brings the file back as a page and removes an empty
#   page file.
# Last, lock files no program holds (empty, garbage, a dangling link, a
# folder) are taken over, and a data folder that cannot be locked (a file
# stands in its place) is said so in a message window before the program
# ends (code 1).
#
#   xvfb_cache.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  program_session_outside 500 "$1" "$2" prlimit
fi
program_session_inside "$2" "$3"

start() { start_program; }

# Starts another program that must refuse to run: its message window titled
# $1 shows, Return answers it, and the program ends with code 1. $2 names it.
refused_start() {
  "$tmp/app/norik" >"$tmp/out2.txt" 2>"$tmp/err2.txt" &
  pid=$!
  local box
  box=$(find_window "$1" 200 30) || fail "$2 showed no message window"
  answer_and_expect_exit "$box" 1 "$2"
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
refused_start "norik已在运行" "the second program"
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

# Waits up to $1 seconds until the list names a cache file for the page $2
# whose cells hold the texts given as pairs (cell, text); prints the file.
wait_cached_texts() {
  local deadline=$((SECONDS + $1)) page=$2 file cells=() want=()
  shift 2
  while [ $# -gt 0 ]; do
    cells+=("$1")
    want+=("$2")
    shift 2
  done
  while ((SECONDS <= deadline)); do
    read -r _ file < <(cached_page "$page" 2>/dev/null || true)
    if [ -n "${file:-}" ] && [ -s "$file" ] &&
      [ "$(cell_texts "$file" "${cells[@]}")" = "$(printf '%s\n' "${want[@]}")" ]; then
      echo "$file"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# Seconds since the epoch, with fractions.
now() { date +%s.%N; }

# Fails unless the file was last written within $3 seconds of the moment $2
# (from now): the promise is the program's, however slowly the polling
# above it goes on a loaded machine.
written_within() {
  local late
  late=$(python3 -c 'import os, sys; print("%.1f" % (os.stat(sys.argv[1]).st_mtime - float(sys.argv[2])))' "$1" "$2")
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) <= float(sys.argv[2]) else 1)' "$late" "$3" ||
    fail "$4: the file was written $late s after it, not within $3 s"
  echo "$late"
}

# Types the text into the current cell of the window and commits it.
type_cell() {
  printf '%s' "$1" | xdotool type --delay 30 --file -
  xdotool key ctrl+Return
  sleep 0.3
}

fresh_data() {
  export APPDATA="$tmp/$1"
  cache="$APPDATA/norik/cache"
  mkdir -p "$APPDATA"
}

# ---- a failed cache write is tried again until it succeeds ----
fresh_data appdata-full
# Writes beyond the file size limit then fail (EFBIG, as on a full disk):
# the program ignores the signal such a write raises itself.
start
type_into_new_page 101
typed=$(now)
file=$(wait_cached_texts 30 page1 A1 101) || fail "101 did not reach the cache"
written_within "$file" "$typed" 10 "101" >/dev/null
prlimit --pid "$pid" --fsize=0:unlimited
xdotool key Down
type_cell 103
xdotool key Down
type_cell 104
sleep 8
[ "$(cell_texts "$file" A1 A2 A3)" = "$(printf '101\n\n')" ] || fail "the cache file changed while no write could succeed"
prlimit --pid "$pid" --fsize=unlimited:unlimited
freed=$(now)
wait_cached_texts 30 page1 A1 101 A2 103 A3 104 >/dev/null || fail "103 and 104 did not reach the cache once the space came back"
late=$(written_within "$file" "$freed" 10 "the space coming back")
echo "PASS: a write that failed reached the cache $late s after the space came back, with no further edit"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
[ "$(cell_texts "$file" A1 A2 A3)" = "$(printf '101\n103\n104')" ] || fail "after the kill the cache file lacks 103 or 104"

# ---- a kill during a long calculation ----
fresh_data appdata-calc
start
type_into_new_page 12345
xdotool key Down
type_cell "$endless"
typed=$(now)
find_window "正在计算……" 100 5 >/dev/null || fail "no progress window for the endless loop"
file=$(wait_cached_texts 30 page1 A1 12345 A2 "$endless") || fail "A1 and A2 did not reach the cache while A2 calculated"
late=$(written_within "$file" "$typed" 10 "A2's edit")
kill -0 "$pid" 2>/dev/null || fail "the program ended during the calculation"
echo "PASS: A1 and the endless A2 were cached $late s into A2's calculation"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
# The next start calculates A2 again: Escape stops it, the page is there.
"$tmp/app/norik" >"$tmp/out.txt" 2>"$tmp/err.txt" &
pid=$!
progress=$(find_window "正在计算……" 100 30) || fail "no progress window while the restored A2 calculates"
xdotool windowfocus --sync "$progress"
xdotool key Escape
main=$(find_window norik 1000 30) || fail "the main window did not show after Escape"
sleep 0.5
close_through_exit_dialog
[ "$(cell_texts "$file" A1 A2)" = "$(printf '12345\n%s' "$endless")" ] || fail "after the kill and a restart the page lacks A1 or A2"

# ---- a kill between a page file and the list ----
fresh_data appdata-orphan
start
type_into_new_page 42
file=$(wait_cached_texts 30 page1 A1 42) || fail "42 did not reach the cache"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
# As if the kill had come before the list named the new file: a list
# without the page, and an empty file made for a write that never began.
python3 - "$cache/cacheList.json" <<'EOF'
import re, sys
path = sys.argv[1]
text = re.sub(r'(?m)^(\s*)(\w+): ', r'\1"\2": ', open(path, encoding="utf-8").read())
import json
data = json.loads(text)
data["pages"] = [p for p in data["pages"] if p["pageName"] != "page1"]
data["activeIndex"] = 0
open(path, "w", encoding="utf-8").write(json.dumps(data))
EOF
: >"$cache/page9.norik"
start
[ -e "$cache/page9.norik" ] && fail "the empty page file is still there after the start"
close_through_exit_dialog
read -r _ again < <(cached_page "page1（恢复）")
[ "$again" = "$file" ] || fail "the unlisted page file did not come back as a page ('$again')"
[ "$(cell_texts "$file" A1)" = 42 ] || fail "the recovered page lost A1"
echo "PASS: a page file no list named came back as a page; an empty one went"

# ---- lock files no program holds, and a folder that cannot be locked ----
for leftover in empty garbage dangling folder; do
  rm -rf "$cache/norik.lock"
  case $leftover in
    empty) : >"$cache/norik.lock" ;;
    garbage) printf '\001\002garbage' >"$cache/norik.lock" ;;
    dangling) ln -s "$tmp/nowhere" "$cache/norik.lock" ;;
    folder) mkdir "$cache/norik.lock" ;;
  esac
  start
  close_through_exit_dialog
done
echo "PASS: an empty, a garbage, a dangling and a folder lock file were taken over"

export APPDATA="$tmp/blocker"
: >"$APPDATA"
refused_start "norik无法启动" "the program that cannot lock its data folder"
echo "PASS: a data folder that cannot be locked is said so, and the program ends"
