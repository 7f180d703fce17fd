#!/usr/bin/env bash
# The basic tool panel's pop-ups under Xvfb with real X events: a size and a
# mantissa picked from the combo boxes' lists, and a colour picked from the
# font-colour button's pop-up, each reach the selected cell as one undoable
# step (the combo boxes act only with the keyboard focus, which a real
# click gives them).
#
#   xvfb_panel.sh <path of norik-panel-probe> <folder of the built program>
#
# The probe runs in a temporary folder with a copy of the program's icons,
# so the panel has its real size (an icon-only button without its picture
# shows its text and grows).
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  probe=$(readlink -f "$1")
  appdir=$(readlink -f "$2")
  [ -d "$appdir/icons" ] || { echo "FAIL: no icons in $appdir"; exit 1; }
  xvfb_preflight
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  cp -r "$appdir/icons" "$tmp/icons"
  xvfb_rerun 120 "-screen 0 1400x900x24" "$probe" "$tmp"
fi

probe=$2
tmp=$3
unset QT_QPA_PLATFORM
export APPDATA="$tmp/appdata"
# The window starts from its page cache: a list of one new, empty page.
mkdir -p "$APPDATA/norik/cache"
printf '{activeIndex: 0, pages: [{pageName: "page1"}]}' >"$APPDATA/norik/cache/cacheList.json"
# The window reads its icons and keeps its layout file in the working
# folder: the test's own.
cd "$tmp"
"$probe" "$tmp/state.txt" >"$tmp/out.txt" 2>&1 &
pid=$!

fail() { probe_fail "$@"; }

# The value of one state line, waiting up to 10 s for it to be other than "none".
state_of() {
  local deadline=$((SECONDS + 10)) value
  while ((SECONDS < deadline)); do
    value=$(grep -m1 "^$1=" "$tmp/state.txt" 2>/dev/null | cut -d= -f2-) || true
    if [ -n "$value" ] && [ "$value" != none ]; then
      echo "$value"
      return 0
    fi
    sleep 0.05
  done
  fail "no $1"
}

click_at() {
  local xy
  xy=$(state_of "$1")
  xdotool mousemove --sync "${xy%,*}" "${xy#*,}" click 1
}

# Polled: a one-shot "search --sync" stops at the X error of a window that
# closes while it walks the tree.
window=
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name '^panel-probe$' 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no probe window"
xdotool windowfocus --sync "$window"
# The first page's steps so far (its save marker, or none when the start
# opened a document): each pick below adds one.
expect_state "b2.size=none"
base=$(state_of steps)

click_at at.b2
click_at at.size
expect_state "size.popup=1"
click_at at.size20
expect_state "size.popup=0" "b2.size=20" "steps=$((base + 1))"

click_at at.mantissa
expect_state "mantissa.popup=1"
click_at at.mantissa12
expect_state "mantissa.popup=0" "b2.mantissa=12" "steps=$((base + 2))"

click_at at.fontcolor
expect_state "picker=1"
colour=$(state_of pick)
click_at at.pick
expect_state "picker=0" "b2.fore=$colour" "steps=$((base + 3))"

kill "$pid"
wait "$pid" 2>/dev/null || true
echo "PASS: the size, mantissa and colour pop-ups of the panel changed the selected cell, one step each"
