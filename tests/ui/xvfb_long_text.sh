#!/usr/bin/env bash
# A cell text of a million characters with real X events under Xvfb, from a
# temporary copy of the program's folder with a temporary APPDATA:
#
# 1. One cached page whose A1, the current cell after the start, holds a
#    literal of 1,000,000 digits (which fails: too large) and whose B1 holds
#    2. Right and Left, three times over, make A1 current again and again:
#    norik must spend under 1.5 s of processor time on it (before the
#    formula bar showed a window of a long text, each time took a second or
#    more). In the bar, a selection made by keys from near the end back to
#    the start and five characters on reaches far beyond the window the bar
#    shows; dragged with the mouse to the bar's start, it moves what the bar
#    shows selected: the text keeps its length (the drag once put the whole
#    selection there and left its part beyond the window, near doubling the
#    text), and Ctrl+Z brings the literal back. Ten letters typed into the
#    bar make its window longer than a window is put; a run of the text
#    selected and dragged with the mouse then moves in one undo step, as in
#    a plain text editor, and two Ctrl+Z bring back the letters and then the
#    literal, byte for byte (the removal the move made was once left out of
#    the bar's history, so that undo took other text). Escape leaves the
#    bar. A "5"
#    typed on the grid goes to the end of the formula bar's
#    text and Ctrl+Return commits it (it fails: the error window is closed);
#    closed through the exit dialog, the cached page's A1 must hold the
#    literal and the "5", byte for byte.
# 2. Started again, Ctrl+O opens a document whose A1 holds the literal and
#    whose A2 loops for ever: the progress window "正在计算……" must show
#    within 3 s and go within 1 s of Escape; the opened page shows A1's error
#    and A2's "calculation cancelled".
#
# 3. Started again on a page whose A1 to D1 hold 40,000 zeros, "12" above
#    39,997 zeros, 39,997 zeros above "12", and 40,000 zeros, the bar's keys
#    act on the whole text as a plain text editor's do: Ctrl+Home,
#    Ctrl+Delete, Ctrl+Return empty A1 (the deletion once stopped at the
#    window's end and left 23,616 zeros); Ctrl+End, Up, "5" give B1 "125" on
#    its first line, Ctrl+End, Shift+Up, Delete leave "12" of it; Ctrl+Home,
#    Down, "5" give C1 "512" on its second (the caret once stayed on the
#    first); Ctrl+A, "5", "6", Ctrl+Z bring D1's zeros back in the bar.
#    Closed through the exit dialog, the cached page holds those texts.
#
#   xvfb_long_text.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  program_session_outside 200 "$1" "$2" xclip
fi
program_session_inside "$2" "$3"

ticks=$(getconf CLK_TCK)

# The processor time norik has used so far, in ms.
cpu_ms() {
  awk -v t="$ticks" '{ print int(($14 + $15) * 1000 / t) }' "/proc/$pid/stat"
}

# Returns once the main window has handled what came before (two pings
# through its event loop).
answered() {
  timeout 60 python3 "$here/../tools/xscreen.py" answer norik 1000 50 | grep -qx answered ||
    fail "the main window did not answer"
}

# The text the program puts on the clipboard for the current cell.
copied() {
  xdotool key ctrl+c
  sleep 0.3
  timeout 5 xclip -o -selection clipboard 2>/dev/null || fail "the clipboard could not be read"
}

mkdir -p "$cache" "$tmp/docs"
write_page "$cache/page1.norik" 0 0 "@1e999999" 0 1 2
write_cache_list long

start_program
xdotool windowfocus --sync "$main"
answered
before=$(cpu_ms)
start=$(now_ms)
for _ in 1 2 3; do
  xdotool key Right Left
done
answered
spent=$(($(cpu_ms) - before))
echo "A1 (1,000,000 characters) made current three times: ${spent} ms of processor time, $(($(now_ms) - start)) ms"
((spent < 1500)) || fail "making A1 current three times took ${spent} ms of processor time"
a1=$(copied)
case "$a1" in
  '"valueError: mess: Number size must less than 20800'*) ;;
  *) fail "A1 shows '${a1:0:200}', not its error (or is not the current cell)" ;;
esac

# The bar's whole text as the clipboard gets it (Ctrl+A, Ctrl+C), checked
# by the Python expression $2 over it (t).
bar_text_is() {
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  timeout 10 xclip -o -selection clipboard >"$tmp/bar.txt" 2>/dev/null || fail "the clipboard could not be read"
  python3 -c "import sys; t = open(sys.argv[1], encoding='utf-8').read(); sys.exit(0 if ($2) else 1)" "$tmp/bar.txt" ||
    fail "$1 (the bar holds $(wc -c <"$tmp/bar.txt") bytes)"
}
bar_x=385 bar_y=178
xdotool mousemove --window "$main" "$bar_x" "$bar_y" click 1
xdotool key ctrl+End Left Left Left Left Left Left Left Left Left Left shift+ctrl+Home
xdotool key shift+Right shift+Right shift+Right shift+Right shift+Right
answered
xdotool mousemove --window "$main" "$bar_x" "$bar_y" mousedown 1
for x in 300 200 120 73; do
  sleep 0.1
  xdotool mousemove --window "$main" "$x" "$bar_y"
done
sleep 0.2
xdotool mouseup 1
answered
bar_text_is "the drag of a selection made by keys changed the text's length" \
  "len(t) == 1000000 and t.count('1') == 1 and t.index('1') > 0"
xdotool key ctrl+z
answered
bar_text_is "Ctrl+Z in the bar did not bring the literal back" "t == '1' + '0' * 999999"

# A drag with the mouse, as above, of a run selected with the mouse.
drag_in_bar() {
  local x
  xdotool mousemove --window "$main" "$1" "$bar_y" mousedown 1
  for x in $(seq "$1" $(( $2 > $1 ? 25 : -25 )) "$2") "$2"; do
    sleep 0.05
    xdotool mousemove --window "$main" "$x" "$bar_y"
  done
  sleep 0.2
  xdotool mouseup 1
  answered
}
xdotool mousemove --window "$main" "$bar_x" "$bar_y" click 1
xdotool type abcdefghij
drag_in_bar 200 300
drag_in_bar 250 500
bar_text_is "the drag of a run in the bar changed the text's length" "len(t) == 1000010"
xdotool key ctrl+z
answered
bar_text_is "Ctrl+Z after the drag did not bring back the text before it" \
  "len(t) == 1000010 and t.replace('abcdefghij', '', 1) == '1' + '0' * 999999"
xdotool key ctrl+z
answered
bar_text_is "Ctrl+Z in the bar did not bring the literal back" "t == '1' + '0' * 999999"
xdotool key Escape
answered

xdotool type 5
xdotool key ctrl+Return
close_error_window "the commit of the literal and 5"
xdotool key Escape
answered
close_through_exit_dialog
read -r _ file < <(cached_page long)
[ -n "$file" ] && [ -f "$file" ] || fail "the page was not cached (the list names '$file')"
cell_texts "$file" A1 >"$tmp/a1.txt"
python3 - "$tmp/a1.txt" <<'EOF' || fail "A1 in the cached page is not the literal followed by 5"
import sys
text = open(sys.argv[1], encoding="utf-8").read().rstrip("\n")
sys.exit(0 if text == "1" + "0" * 999999 + "5" else 1)
EOF

write_page "$tmp/docs/long.norik" 0 0 "@1e999999" 1 0 "$endless"
start_program
xdotool windowfocus --sync "$main"
xdotool key ctrl+o
dialog=$(find_window "请选择要打开的文件" 200 10) || fail "no file dialog after Ctrl+O"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 10 "$tmp/docs/long.norik"
xdotool key Return
start=$(now_ms)
find_window "$progress" 100 3 >/dev/null || fail "no progress window within 3 s of the open"
echo "open: progress window after $(($(now_ms) - start)) ms"
sleep 0.5
start=$(now_ms)
xdotool key Escape
while xdotool search --onlyvisible --name "^${progress}\$" >/dev/null 2>&1; do
  (($(now_ms) - start < 1000)) || fail "the open did not stop within 1 s of Escape"
  sleep 0.01
done
echo "open: progress window gone $(($(now_ms) - start)) ms after Escape"
xdotool windowfocus --sync "$main"
answered
a1=$(copied)
case "$a1" in
  '"valueError: mess: Number size must less than 20800'*) ;;
  *) fail "the opened A1 shows '${a1:0:200}', not its error" ;;
esac
xdotool key Down
a2=$(copied)
[ "$a2" = '"valueError: calculation cancelled"' ] || fail "the opened A2 shows '$a2', not the cancelled error"
close_through_exit_dialog

rm -rf "$cache"
mkdir -p "$cache"
z=$(python3 -c "print('0' * 39997, end='')")
write_page "$cache/page1.norik" 0 0 "${z}000" 0 1 "12
$z" 0 2 "$z
12" 0 3 "${z}000" 0 4 "12
$z"
write_cache_list keys
start_program
xdotool windowfocus --sync "$main"
answered
# Keys in the bar on the current cell. A text that does not compile is
# refused (its error window closed), the bar keeps it and Escape leaves it.
in_bar() {
  xdotool mousemove --window "$main" "$bar_x" "$bar_y" click 1
  answered
  xdotool key "$@"
  answered
}
commit_refused() {
  xdotool key ctrl+Return
  close_error_window "$1"
  xdotool key Escape
  answered
}
in_bar ctrl+Home ctrl+Delete ctrl+Return
xdotool key Right
in_bar ctrl+End Up 5
commit_refused "the commit of B1"
xdotool key Right
in_bar ctrl+Home Down 5
commit_refused "the commit of C1"
xdotool key Right
in_bar ctrl+a 5 6 ctrl+z
bar_text_is "Ctrl+Z after Ctrl+A and typing did not bring D1's zeros back" "t == '0' * 40000"
xdotool key Escape
answered
xdotool key Right
in_bar ctrl+End shift+Up Delete ctrl+Return
close_through_exit_dialog
read -r _ file < <(cached_page keys)
[ -n "$file" ] && [ -f "$file" ] || fail "the page was not cached (the list names '$file')"
for cell in A1 B1 C1 D1 E1; do
  cell_texts "$file" "$cell" >"$tmp/$cell.txt"
done
python3 - "$tmp" <<'EOF' || fail "the cached page does not hold the texts the keys made"
import sys
z = "0" * 39997
want = {"A1": "", "B1": "125\n" + z, "C1": z + "\n512", "D1": z + "000", "E1": "12"}
for cell, text in want.items():
    got = open(f"{sys.argv[1]}/{cell}.txt", encoding="utf-8").read()[:-1]
    if got != text:
        sys.exit(f"{cell} holds {len(got)} characters: {got[:20]!r}")
EOF
echo "PASS"

