#!/usr/bin/env bash
# End-to-end run of the built program under Xvfb with real X events:
# start it from a temporary copy of its folder with a temporary APPDATA, wait
# for the main window, check that the screen is not blank, close the window
# through the exit dialog (Escape keeps it, Return on "退出" ends it) and
# check the exit code and the layout file.
#
#   xvfb_session.sh <path of the built norik>
#
# It is started from another working folder: the program makes its own folder
# the working folder, so the layout file must land beside it.
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  exe=$(readlink -f "$1")
  xvfb_preflight python3
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/appdata" "$tmp/fb" "$tmp/elsewhere"
  copy_program "$exe" "$tmp/app"
  xvfb_rerun 150 "-screen 0 1280x1024x24 -fbdir $tmp/fb" "$tmp"
fi

tmp=$2
cd "$tmp/elsewhere"
unset QT_QPA_PLATFORM
APPDATA="$tmp/appdata" ../app/norik >"$tmp/out.txt" 2>"$tmp/err.txt" &
pid=$!

fail() {
  echo "FAIL: $*"
  xvfb_report
  kill "$pid" 2>/dev/null || true
  echo "--- standard error of norik:"
  cat "$tmp/err.txt"
  exit 1
}

# Polled rather than "xdotool search --sync": that one stops at the X error
# it meets when a window (the splash) closes while it walks the tree.
main=$(find_window norik 1000 30) || fail "the main window did not show within 30 s"

# Wait until it is painted: many colours and a good part of the screen not background.
painted=0
for _ in $(seq 1 100); do
  read -r colours share < <(python3 "$here/../tools/xscreen.py" stats "$tmp/fb/Xvfb_screen0" "$tmp/screen.png")
  if [ "$colours" -gt 20 ] && python3 -c "import sys; sys.exit(0 if float('$share') > 0.1 else 1)"; then
    painted=1
    break
  fi
  sleep 0.1
done
[ "$painted" = 1 ] || fail "the screen stayed blank ($colours colours, $share not background)"

answer_exit_dialog() {
  python3 "$here/../tools/xscreen.py" close "$main"
  local dialog
  dialog=$(find_window "退出提示" 300 10) || fail "no exit dialog after WM_DELETE_WINDOW"
  xdotool windowfocus --sync "$dialog"
  xdotool key "$1"
}

answer_exit_dialog Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Escape in the exit dialog ended the program"
xdotool search --onlyvisible --name '^退出提示$' >/dev/null 2>&1 && fail "the exit dialog stayed open after Escape"
[ -e "$tmp/app/layout/norik.ini" ] && fail "the layout was written although the close was refused"

answer_exit_dialog Return
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "norik did not end after 退出"
set +e
wait "$pid"
rc=$?
set -e
[ "$rc" = 0 ] || fail "exit code $rc"
for key in geometry windowState splitterSize1 splitterSize2; do
  grep -q "^$key=" "$tmp/app/layout/norik.ini" || fail "layout/norik.ini beside the program lacks $key"
done
echo "PASS: window shown ($colours colours), Escape kept it, 退出 closed it with exit code 0, layout written"
