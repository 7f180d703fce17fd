#!/usr/bin/env bash
# Editing as a user does it, under Xvfb with openbox (focus, dialogs and
# window buttons as on a desktop) and real X events, from a temporary copy
# of the program's folder with a temporary APPDATA:
#
# - A new page (Ctrl+N) has A1 as its current cell: Ctrl+C copies A1
#   ("none"), not nothing.
# - "1/0" committed in A1 shows the error window; once it is closed with
#   Escape the keys go to the grid: Down, "55" and Ctrl+Return give A2 = 55
#   and leave A1 as it was.
# - "sqr" completed with Return to "sqrt()" and then "2)" typed gives
#   "sqrt(2)" in A3: the typed bracket steps over the completed one.
# - Text with CR LF line ends pasted at A4 fills A4:B5 without a CR in B4
#   or B5, quoted fields included.
# - An endless loop in A7 brings the progress window: closing it is
#   offered, a minimise request leaves it and the main window shown, and
#   Escape stops the calculation within 1 s.
# - On a second new page, "5", Ctrl+Return, Up, Delete and Ctrl+Z bring A1
#   back with its text in the formula bar: "+1" typed and committed gives
#   5+1; after Delete, Ctrl+Z, Ctrl+Y and Ctrl+Z, "*2" gives 5+1*2.
# - In the formula bar Ctrl+Y redoes what Ctrl+Z undid, and the commit
#   stores the redone text: "2*3" in A2, and in A3 a text of 16,403
#   characters (1, a pasted "+1" 8,200 times, "+2"), which the bar shows a
#   window at a time with a history of its own.
#
# Closed through the exit dialog, the cached pages must hold those texts.
# Started again, the page is saved as a document; a new page saved as that
# document closes the first one's tab: the cache list names it once.
#
#   xvfb_editing.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  program_session_outside 200 "$1" "$2" xclip xprop xwininfo openbox
fi
program_session_inside "$2" "$3"

# The window manager, as on a desktop: it decorates, focuses and minimises.
# Its own files (a cache, a log) go into the temporary folder.
HOME="$tmp" openbox --sm-disable >"$tmp/openbox.txt" 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"

# The text the program puts on the clipboard for the current cell.
copied() {
  xdotool key ctrl+c
  sleep 0.3
  timeout 5 xclip -o -selection clipboard 2>/dev/null || echo "<nothing>"
}

# Whether the window is minimised (WM_STATE Iconic).
iconic() {
  xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'
}

start_program

# A new page: A1 is current.
printf 'before' | xclip -selection clipboard
xdotool windowfocus --sync "$main"
xdotool key ctrl+n
sleep 0.5
a1=$(copied)
[ "$a1" = none ] || fail "Ctrl+C on a new page copied '$a1', not the empty A1"

# A failing edit the cell took: the keys go to the grid afterwards.
printf '%s' '1/0' | xdotool type --delay 30 --file -
xdotool key ctrl+Return
close_error_window "committing 1/0"
sleep 0.3
xdotool key Down
sleep 0.2
xdotool type --delay 30 55
xdotool key ctrl+Return
sleep 0.5
xdotool search --onlyvisible --name '^错误信息$' >/dev/null 2>&1 && fail "an error window after typing 55 below the failing cell"
a2=$(copied)
[ "$a2" = '"55"' ] || fail "after 1/0 in A1, Down, 55 and Ctrl+Return A2 shows '$a2', not 55"

# A completion's closing bracket is stepped over.
xdotool key Down
sleep 0.2
xdotool type --delay 60 sqr
sleep 0.5
xdotool key Return
sleep 0.2
xdotool type --delay 60 '2)'
xdotool key ctrl+Return
sleep 0.5
if box=$(find_window "错误信息" 200 1); then
  fail "an error window after completing sqr and typing 2) (a second bracket?)"
fi
a3=$(copied)
[ "$a3" = '"1"' ] || fail "A3 shows '$a3', not sqrt(2) = 1"

# Text with CR LF line ends.
xdotool key Down
sleep 0.2
printf '"7"\t8\r\n9\t"10"\r\n' | xclip -selection clipboard
xdotool key ctrl+v
sleep 0.5
xdotool search --onlyvisible --name '^错误信息$' >/dev/null 2>&1 && fail "an error window after pasting text with CR LF"

# The progress window of an endless loop.
xdotool key Down Down Down
sleep 0.2
xdotool type --delay 10 'for (var i = 0; true; i += 1) { }; 1'
xdotool key ctrl+Return
window=$(find_window "$progress" 100 5) || fail "no progress window for the endless loop"
sleep 0.3
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)
echo "allowed actions of the progress window: $actions"
case "$actions" in
  *_NET_WM_ACTION_CLOSE*) ;;
  *) fail "the window manager does not offer closing the progress window ($actions)" ;;
esac
# Openbox offers minimising whatever a window's hints say (and takes the
# main window along): a request as its button makes must leave both shown
# and Escape working.
python3 "$here/../tools/xscreen.py" stats "$tmp/fb/Xvfb_screen0" "${NORIK_SCREENSHOT:-$tmp/progress.png}" >/dev/null
# A click on the minimise button openbox draws, third from the right of the
# title bar (its default theme: 20 pixels high, buttons 16 apart, 4 from
# the edge), as the user clicks it.
geometry=$(xwininfo -id "$window")
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
width=$(sed -n 's/.*Width: *//p' <<<"$geometry")
xdotool mousemove $((x + width - 42)) $((y - 10)) click 1
sleep 0.5
if [ -n "${NORIK_SCREENSHOT:-}" ]; then
  python3 "$here/../tools/xscreen.py" stats "$tmp/fb/Xvfb_screen0" "${NORIK_SCREENSHOT%.png}-after.png" >/dev/null
fi
xdotool windowminimize "$window" || true
shown=0
for _ in $(seq 1 30); do
  sleep 0.1
  if ! iconic "$main" && ! iconic "$window"; then
    shown=1
    break
  fi
done
[ "$shown" = 1 ] || fail "after a minimise request on the progress window the main window or the progress window stayed minimised"
start=$(date +%s%3N)
xdotool key Escape
while xdotool search --onlyvisible --name "^${progress}\$" >/dev/null 2>&1; do
  (($(date +%s%3N) - start < 1000)) || fail "the endless loop did not stop within 1 s of Escape"
  sleep 0.01
done
# The next start must not run the loop again.
sleep 0.3
xdotool key Delete
sleep 0.3

# Delete, then undo: the formula bar holds the text that came back, and
# what is typed onto it commits there, also after leaving the cell.
xdotool key ctrl+n
sleep 0.5
xdotool type --delay 30 5
xdotool key ctrl+Return
sleep 0.3
xdotool key Up
xdotool key Delete
sleep 0.3
xdotool key ctrl+z
sleep 0.3
if [ -n "${NORIK_SCREENSHOT:-}" ]; then
  python3 "$here/../tools/xscreen.py" stats "$tmp/fb/Xvfb_screen0" "${NORIK_SCREENSHOT%.png}-undone.png" >/dev/null
fi
printf '%s' '+1' | xdotool type --delay 30 --file -
xdotool key ctrl+Return
sleep 0.3
xdotool key Down Up
sleep 0.3
a1=$(copied)
[ "$a1" = '"6"' ] || fail "after 5, Delete, Ctrl+Z, +1 and Ctrl+Return A1 shows '$a1', not 5+1 = 6"
for k in Delete ctrl+z ctrl+y ctrl+z; do
  xdotool key "$k"
  sleep 0.3
done
printf '%s' '*2' | xdotool type --delay 30 --file -
xdotool key ctrl+Return
sleep 0.3
a1=$(copied)
[ "$a1" = '"7"' ] || fail "after Delete, undo, redo, undo and *2 A1 shows '$a1', not 5+1*2 = 7"

# Ctrl+Y in the formula bar (the desktop's own redo key there is
# Ctrl+Shift+Z alone).
xdotool key Down
sleep 0.2
printf '%s' '2*3' | xdotool type --delay 30 --file -
for k in ctrl+z ctrl+y ctrl+Return; do
  xdotool key "$k"
  sleep 0.3
done
a2=$(copied)
[ "$a2" = '"6"' ] || fail "after 2*3, Ctrl+Z, Ctrl+Y and Ctrl+Return in the bar A2 shows '$a2', not 6"
xdotool key Down
sleep 0.2
xdotool type 1
python3 -c "import sys; sys.stdout.write('+1' * 8200)" | xclip -selection clipboard
xdotool key ctrl+v
sleep 0.5
printf '%s' '+2' | xdotool type --delay 30 --file -
for k in ctrl+z ctrl+y ctrl+Return; do
  xdotool key "$k"
  sleep 0.5
done
a3=$(copied)
[ "$a3" = '"8203"' ] || fail "after a long text, Ctrl+Z, Ctrl+Y and Ctrl+Return in the bar A3 shows '$a3', not 8203"

close_through_exit_dialog
kill "$wm" 2>/dev/null || true

read -r _ file < <(cached_page page2)
[ -n "$file" ] && [ -f "$file" ] || fail "the second new page was not cached (the list names '$file')"
mapfile -t texts < <(cell_texts "$file" A1 A2)
[ "${texts[0]}" = '5+1*2' ] || fail "A1 of the second new page in the cache is '${texts[0]}', not 5+1*2"
[ "${texts[1]}" = '2*3' ] || fail "A2 of the second new page in the cache is '${texts[1]}', not 2*3"

read -r _ file < <(cached_page page1)
[ -n "$file" ] && [ -f "$file" ] || fail "the new page was not cached (the list names '$file')"
mapfile -t texts < <(cell_texts "$file" A1 A2 A3 A4 B4 A5 B5)
expected=('1/0' '55' 'sqrt(2)' '7' '8' '9' '10')
names=(A1 A2 A3 A4 B4 A5 B5)
for i in "${!names[@]}"; do
  [ "${texts[$i]}" = "${expected[$i]}" ] ||
    fail "${names[$i]} in the cached page is '$(printf '%q' "${texts[$i]}")', not '${expected[$i]}'"
done

# Saved onto the document another, clean tab shows: that tab closes.
doc="$tmp/doc.norik"
start_program
xdotool windowfocus --sync "$main"
save_as_through_dialog "$doc"
[ -f "$doc" ] || fail "page1 was not saved as $doc"
xdotool key ctrl+n
sleep 0.5
xdotool type --delay 30 5
xdotool key ctrl+Return
sleep 0.3
save_as_through_dialog "$doc"
close_through_exit_dialog
value=$(cell_texts "$doc" A1)
[ "$value" = 5 ] || fail "A1 of $doc is '$value', not the 5 of the page saved over it"
tabs=$(grep -c "fileName: \"$doc\"" "$cache/cacheList.json" || true)
[ "$tabs" = 1 ] || fail "$tabs tabs show $doc after saving a page as it"
echo "PASS"
