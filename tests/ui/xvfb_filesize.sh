#!/usr/bin/env bash
# The program under a file size limit (`ulimit -S -f 4`, 4 KiB) with the
# signal a write past it raises (SIGXFSZ) at its default action, which ends
# a process that does not ignore it. Started so from a temporary copy of its
# folder with a temporary APPDATA, the program must ignore it itself: a
# typed edit whose cache file passes the limit is tried again and again
# while the program lives, its log says why once, no temporary file is left
# in the cache folder, and Ctrl+S onto an existing document fails in an
# error window and leaves the document as it was. Once the limit of the
# running program is lifted (prlimit), the edit reaches the cache without a
# further edit, the log says the file can be written again, and Ctrl+S
# saves.
#
# First, under a limit of 0 bytes with standard error going to a file and
# no XDG_RUNTIME_DIR, Qt writes its first warning while the application
# object is being made: the program must ignore the signal before that. It
# starts, shows its window and, the limit lifted, ends normally.
#
#   xvfb_filesize.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  program_session_outside 200 "$1" "$2" prlimit xclip
fi
program_session_inside "$2" "$3"

# SIGXFSZ is signal 25: bit 24 of a SigIgn mask.
xfsz_ignored() {
  local mask
  mask=$(sed -n 's/^SigIgn:[[:space:]]*//p' "$1")
  (((16#$mask >> 24) & 1))
}

# Starts the program under the limit with SIGXFSZ at its default action,
# whatever the shells above this one ignore (an ignored signal stays ignored
# across exec); the program's first moment writes its own mask, so that the
# test shows it began with the default action. Sets $pid and $main.
start_limited() {
  (
    ulimit -S -f 4
    exec env --default-signal=XFSZ bash -c 'cat /proc/$$/status >"$1/started.txt"; exec "$1/app/norik"' _ "$tmp" \
      >"$tmp/out.txt" 2>"$tmp/err.txt"
  ) &
  pid=$!
  main=$(find_window norik 1000 30) || fail "the main window did not show within 30 s"
  sleep 0.5
  xfsz_ignored "$tmp/started.txt" && fail "the program was started with SIGXFSZ ignored: the test would hide the fault"
  return 0
}

# The log as the user copies it: a click into it, Ctrl+A, Ctrl+C.
log_text() {
  local HEIGHT WIDTH X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove --window "$main" 300 $((HEIGHT - 40)) click 1
  sleep 0.2
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  timeout 5 xclip -o -selection clipboard 2>/dev/null || fail "the clipboard could not be read"
}

# Ctrl+S on the current page, whose document is not named yet, saved as $doc.
save_to_doc() {
  xdotool windowfocus --sync "$main"
  # Into the grid: the log, clicked to be read, may hold the focus.
  xdotool mousemove --window "$main" 600 450 click 1
  sleep 0.2
  save_as_through_dialog "$doc"
}

# Temporary files of the program's whole-file writes ("<name>.XXXXXX").
temporaries() {
  find "$@" -maxdepth 1 -regextype posix-extended -regex '.*\.(norik|json)\.[A-Za-z0-9]{6}$' 2>/dev/null
}

# Under a limit of 0 bytes, standard error to a file and XDG_RUNTIME_DIR
# unset (Qt then warns on standard error as the application object is made).
(
  exec env -u XDG_RUNTIME_DIR --default-signal=XFSZ \
    bash -c 'cat /proc/$$/status >"$1/started.txt"; exec prlimit --fsize=0:unlimited "$1/app/norik"' _ "$tmp" \
    >"$tmp/out.txt" 2>"$tmp/err.txt"
) &
pid=$!
main=$(find_window norik 1000 30) || fail "the main window did not show within 30 s under a limit of 0 bytes"
sleep 0.5
xfsz_ignored "$tmp/started.txt" && fail "the program was started with SIGXFSZ ignored: the test would hide the fault"
[ "$(sed -n 's/^Max file size *//p' "/proc/$pid/limits" | awk '{print $1}')" = 0 ] ||
  fail "the program does not run under a file size limit of 0 bytes"
[ ! -s "$tmp/err.txt" ] || fail "standard error holds bytes past the limit of 0 bytes"
# Lifted, so that the close writes the cache list and asks nothing more.
prlimit --pid "$pid" --fsize=unlimited
close_through_exit_dialog
rm -rf "$APPDATA/norik"
echo "PASS: under a limit of 0 bytes, with standard error to a file, the program started, showed its window and ended normally"

doc="$tmp/doc.norik"
write_page "$doc" 0 0 1
doc_before=$(sha256sum <"$doc")
page="$cache/page1.norik"
failed="无法写入缓存文件：$page (File too large)"

start_limited
type_into_new_page 101
# The round makes the page's file (empty) just before its first write.
for _ in $(seq 1 100); do
  [ -e "$page" ] && break
  sleep 0.2
done
[ -e "$page" ] || fail "no cache write of page1 began within 20 s"
# Long enough for two retries.
sleep 8
kill -0 "$pid" 2>/dev/null || fail "the program ended under the file size limit"
log=$(log_text)
count=$(grep -cF "$failed" <<<"$log" || true)
[ "$count" = 1 ] || fail "the log says '$failed' $count times, not once: $log"
[ -z "$(temporaries "$cache")" ] || fail "temporary files are left in the cache folder: $(temporaries "$cache")"
[ ! -s "$page" ] || fail "the cache file holds bytes although no write could succeed"
echo "PASS: under a 4 KiB limit with SIGXFSZ at its default the program lives, retries the cache write and says why once"

save_to_doc
close_error_window "the save past the limit"
kill -0 "$pid" 2>/dev/null || fail "the program ended when the save passed the file size limit"
[ "$(sha256sum <"$doc")" = "$doc_before" ] || fail "the failed save changed the document"
[ -z "$(temporaries "$tmp")" ] || fail "the failed save left a temporary file: $(temporaries "$tmp")"
echo "PASS: a save past the limit failed in the error window and left the document as it was"

prlimit --pid "$pid" --fsize=unlimited
for _ in $(seq 1 100); do
  [ -s "$page" ] && [ "$(cell_texts "$page" A1)" = 101 ] && break
  sleep 0.2
done
[ "$(cell_values "$page" A1)" = 101 ] || fail "the edit did not reach the cache within 20 s of the limit being lifted"
log=$(log_text)
grep -qF "缓存文件又可以写入了：$page" <<<"$log" || fail "the log does not say the cache file can be written again: $log"
count=$(grep -cF "$failed" <<<"$log" || true)
[ "$count" = 1 ] || fail "after the limit was lifted the log says '$failed' $count times"
[ -z "$(temporaries "$cache")" ] || fail "temporary files are left in the cache folder: $(temporaries "$cache")"
echo "PASS: once the limit was lifted the edit reached the cache without a further edit"

save_to_doc
[ "$(cell_values "$doc" A1)" = 101 ] || fail "Ctrl+S after the limit was lifted did not save A1 = 101 into $doc"
close_through_exit_dialog
echo "PASS: Ctrl+S saved once the limit was lifted"
