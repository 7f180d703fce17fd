#!/usr/bin/env bash
# The keyword pop-up under Xvfb with real X events: while it is shown, the
# keyboard stays with the script editor (typing goes on into the editor),
# Up and Down move its selection and Return chooses the selected entry.
#
#   xvfb_popup.sh <path of norik-editor-probe>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  probe=$(readlink -f "$1")
  xvfb_preflight
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  xvfb_rerun 120 "-screen 0 1024x768x24" "$probe" "$tmp"
fi

probe=$2
tmp=$3
unset QT_QPA_PLATFORM
export APPDATA="$tmp/appdata"
mkdir -p "$APPDATA"
# Our own keywords: "sum" and "sumsq" both match "sum" wholly (the shorter
# first), "sqrt" only at its first letter.
printf 'sqrt|sqrt()|sqrt(@)|root\nsumsq|sumsq()|sumsq(@)|squares\nsum|sum()|sum(@)|sum\n' >"$tmp/keywords.txt"
"$probe" "$tmp/keywords.txt" "$tmp/state.txt" >"$tmp/out.txt" 2>&1 &
pid=$!

fail() { probe_fail "$@"; }

# Polled: a one-shot "search --sync" stops at the X error of a window that
# closes while it walks the tree.
window=
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name '^editor-probe$' 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no probe window"
xdotool windowfocus --sync "$window"
expect_state "text=" "focus=1"

xdotool type --delay 50 "su"
expect_state "text=su" "visible=1" "focus=1"
[ "$(xdotool getwindowfocus)" = "$window" ] || fail "the pop-up took the X input focus"

# Typing on while the pop-up is shown goes into the editor.
xdotool type --delay 50 "m"
expect_state "text=sum" "visible=1" "row=0" "focus=1"

xdotool key Down
expect_state "text=sum" "row=1" "visible=1"
xdotool key Down
expect_state "row=2"
xdotool key Up
expect_state "text=sum" "row=1" "visible=1"

# Return chooses the selected entry ("sumsq"), puts the caret between its
# brackets and adds no line break; the editor keeps the keyboard.
xdotool key Return
expect_state "text=sumsq()" "visible=0" "focus=1"
xdotool type --delay 50 "x"
expect_state "text=sumsq(x)" "focus=1"
[ "$(xdotool getwindowfocus)" = "$window" ] || fail "the editor's window lost the X input focus"

kill "$pid"
wait "$pid" 2>/dev/null || true
echo "PASS: the pop-up showed without taking the keyboard; Up, Down and Return drove it"
