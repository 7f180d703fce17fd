#!/usr/bin/env bash
# End-to-end run of the page cache under Xvfb with real X events: from a
# temporary copy of the program's folder with a temporary APPDATA, open a new
# page with Ctrl+N, type "2 ** 100" (the first digit moves the typing into
# the formula bar), commit with Ctrl+Return and close through the exit
# dialog; the page's cache file must hold A1's value. Started again and
# closed without a touch, the page must still be cached (it came back
# modified) and still be the current tab.
#
#   xvfb_cache.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  exe=$(readlink -f "$1")
  sheet=$(readlink -f "$2")
  xvfb_preflight python3
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/appdata" "$tmp/fb"
  copy_program "$exe" "$tmp/app"
  exec timeout 170 xvfb-run -a -s "-screen 0 1280x1024x24 -fbdir $tmp/fb" bash "$0" --inside "$tmp" "$sheet"
fi

tmp=$2
sheet=$3
unset QT_QPA_PLATFORM
export APPDATA="$tmp/appdata"
cache="$APPDATA/norik/cache"
pid=

fail() {
  echo "FAIL: $*"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  echo "--- cache list:"
  cat "$cache/cacheList.json" 2>/dev/null || true
  echo
  echo "--- standard error of norik:"
  cat "$tmp/err.txt" 2>/dev/null || true
  exit 1
}

start() {
  "$tmp/app/norik" >"$tmp/out.txt" 2>"$tmp/err.txt" &
  pid=$!
  main=$(find_window norik 1000 30) || fail "the main window did not show within 30 s"
  sleep 0.5
}

expected=1267650600228229401496703205376 # 2 ** 100, as Python prints it

start
xdotool windowfocus --sync "$main"
xdotool key ctrl+n
sleep 0.3
xdotool type --delay 30 '2 ** 100'
xdotool key ctrl+Return
sleep 0.3
close_through_exit_dialog

[ -f "$cache/cacheList.json" ] || fail "no cache list was written"
read -r active file < <(cached_page page1)
[ -n "$file" ] || fail "the list names no cache file for the edited page page1"
[ "$(dirname "$file")" = "$cache" ] || fail "the cache file $file is not in $cache"
[ -f "$file" ] || fail "the cache file $file is missing"
[ "$active" = 1 ] || fail "activeIndex is $active, not the new page's tab 1"
value=$(value_of_a1 "$file")
[ "$value" = "$expected" ] || fail "A1 in the cached page is '$value', not $expected"

# Started again and closed untouched: a page that came back clean would have
# dropped its cache file.
start
close_through_exit_dialog
read -r active again < <(cached_page page1)
[ "$again" = "$file" ] || fail "after a restart the page no longer names its cache file ('$again'): it came back clean"
[ "$active" = 1 ] || fail "after a restart activeIndex is $active, not 1"
value=$(value_of_a1 "$file")
[ "$value" = "$expected" ] || fail "after a restart A1 in the cached page is '$value'"
echo "PASS: typed 2 ** 100 into a new page, its cache file holds $expected and it comes back modified and current"
