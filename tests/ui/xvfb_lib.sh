# Shared pieces of the Xvfb tests, sourced by xvfb_*.sh.

# Exits 77 (CTest's skip) where a needed tool is missing; xvfb_rerun skips
# the same way where Xvfb cannot start here. The tests skip only then.
xvfb_preflight() {
  local tool
  for tool in Xvfb xdotool xauth mcookie "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (tools/install-deps.sh installs xvfb, xdotool, xauth and util-linux)"
      exit 77
    fi
  done
}

# Starts an X server of the test's own, with its files in the folder $1 and
# the Xvfb options that follow; it ends by itself after $2 seconds should
# nobody stop it (a killed test). Sets and exports DISPLAY, XAUTHORITY,
# XVFB_PID and XVFB_LOG; false (the server's log printed) when it did not
# start.
# - The server picks a free display itself and tells it once it takes
#   connections (-displayfd): no test depends on a display number chosen by
#   guess, which another server on the machine may take first.
# - It never resets (-noreset). An X server resets when its last client
#   leaves, and drops every client that is connecting then: a program that
#   starts while a poll of xdotool ends was refused ("could not connect to
#   display") now and then, the more often the busier the machine.
# - Its clients need its cookie: other X clients on the machine never reach
#   it by a wrong DISPLAY.
#   xvfb_start <folder> <seconds> <Xvfb options...>
xvfb_start() {
  local dir=$1 seconds=$2 cookie display=
  shift 2
  mkdir -p "$dir"
  XVFB_LOG=$dir/xvfb.log
  XAUTHORITY=$dir/Xauthority
  cookie=$(mcookie)
  # The server takes every cookie of its file, whatever display it names;
  # the clients' entry names the display once it is known.
  : >"$XAUTHORITY"
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
  rm -f "$dir/displayfd"
  mkfifo "$dir/displayfd"
  timeout -k 5 "$seconds" Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$XAUTHORITY" "$@" \
    3>"$dir/displayfd" >"$XVFB_LOG" 2>&1 &
  XVFB_PID=$!
  # The number and a line break once the server takes connections; nothing
  # (end of file) when it ended first.
  read -r -t 30 display <"$dir/displayfd" || true
  if ! [[ "$display" =~ ^[0-9]+$ ]] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
    echo "Xvfb did not start (options: $*); its log:"
    cat "$XVFB_LOG"
    xvfb_stop
    return 1
  fi
  DISPLAY=:$display
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
  export DISPLAY XAUTHORITY XVFB_PID XVFB_LOG
}

# Ends the server xvfb_start started, waiting for it.
xvfb_stop() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}

# Prints what became of the server when it no longer serves (it ended, or
# it takes no connection): a failing step then says whether its X server
# went away. Silent while the server works.
xvfb_report() {
  [ -n "${XVFB_PID:-}" ] || return 0
  if ! kill -0 "$XVFB_PID" 2>/dev/null; then
    echo "--- the X server $DISPLAY (pid $XVFB_PID) has ended; its log:"
  elif ! timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "--- the X server $DISPLAY (pid $XVFB_PID) runs but takes no connection; its log:"
  else
    return 0
  fi
  tail -n 20 "$XVFB_LOG" 2>/dev/null || true
}

# Copies the built program and its runtime folders into a folder of its own,
# so a run never writes beside the build.
copy_program() {
  local exe=$1 dest=$2
  mkdir -p "$dest"
  cp "$exe" "$dest/"
  cp -r "$(dirname "$exe")"/icons "$(dirname "$exe")"/config "$(dirname "$exe")"/doc "$dest/"
}

# The first visible window of that name at least that wide (the splash
# screen is narrower), waiting up to $3 seconds while $pid runs. Polled: a
# one-shot "xdotool search --sync" stops at the X error it meets when a
# window closes while it walks the tree. The caller defines fail.
find_window() {
  local name=$1 minwidth=$2 deadline=$((SECONDS + $3)) id width
  while ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended early"
    for id in $(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null); do
      width=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | sed -n 's/^WIDTH=//p')
      if [ -n "$width" ] && [ "$width" -ge "$minwidth" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.05
  done
  return 1
}

# Waits for the error window of a failing edit ($1 names the edit), closes
# it with Escape and waits until it is gone.
close_error_window() {
  local box
  box=$(find_window "错误信息" 200 10) || fail "no error window after $1"
  xdotool windowfocus --sync "$box"
  xdotool key Escape
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^错误信息$' >/dev/null 2>&1 || break
    sleep 0.1
  done
}

# The probes write their state as "key=value" lines into $tmp/state.txt.
probe_fail() {
  echo "FAIL: $*"
  xvfb_report
  echo "--- state:"
  cat "$tmp/state.txt" 2>/dev/null || true
  echo "--- output of the probe:"
  cat "$tmp/out.txt"
  kill "$pid" 2>/dev/null || true
  exit 1
}

# Waits up to 10 s until the state file holds every given line.
expect_state() {
  local deadline=$((SECONDS + 10)) line ok
  while ((SECONDS < deadline)); do
    ok=1
    for line in "$@"; do
      grep -qxF -- "$line" "$tmp/state.txt" 2>/dev/null || { ok=0; break; }
    done
    [ "$ok" = 1 ] && return 0
    sleep 0.05
  done
  probe_fail "expected: $*"
}

# Writes the cache list of pages with these names, the first active: the
# i-th page's cache file is $cache/page<i>.norik.
#   write_cache_list <name>...
write_cache_list() {
  python3 - "$cache" "$@" <<'EOF'
import json, sys
cache, names = sys.argv[1], sys.argv[2:]
pages = [{"pageName": n, "cacheFileName": "%s/page%d.norik" % (cache, i), "fileName": ""} for i, n in enumerate(names, 1)]
open(cache + "/cacheList.json", "w").write(json.dumps({"activeIndex": 0, "pages": pages}))
EOF
}

# The cache file the list names for the page, and the list's active index:
# "<index> <cache file>" (the list's keys are bare names; quoted, it is JSON).
# The caller sets $cache, the cache folder.
cached_page() {
  python3 - "$cache/cacheList.json" "$1" <<'EOF'
import json, re, sys
text = re.sub(r'(?m)^(\s*)(\w+): ', r'\1"\2": ', open(sys.argv[1], encoding="utf-8").read())
data = json.loads(text)
pages = data["pages"] if isinstance(data["pages"], list) else []
found = [p["cacheFileName"] for p in pages if p["pageName"] == sys.argv[2]]
print(data["activeIndex"], found[0] if found else "")
EOF
}

# The values (field 3) or texts (field 2) of the named cells in a page
# document, one a line, read by the cell engine (norik-sheet at $sheet,
# scratch in $tmp): the document is a 32-bit length and the table's form,
# then the grid's block.
#   cell_field <field> <document> A1 A2 ...
cell_field() {
  local field=$1
  shift
  python3 - "$1" "$tmp/table.bin" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
(n,) = struct.unpack("<I", data[:4])
open(sys.argv[2], "wb").write(data[4:4 + n])
EOF
  local cells cell
  cells=$(printf 'open %s\nprint\n' "$tmp/table.bin" | "$sheet")
  shift
  for cell in "$@"; do
    awk -F'\t' -v c="$cell" -v f="$field" '$1 == c { print $f }' <<<"$cells"
  done
}

#   cell_values <document> A1 A2 ...
cell_values() {
  cell_field 3 "$@"
}

# The texts of the named cells in a page document, one a line, read from
# its cell blobs without calculating anything (a text may loop for ever).
#   cell_texts <document> A1 A2 ...
cell_texts() {
  python3 - "$@" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
(n,) = struct.unpack("<I", data[:4])
table = data[4:4 + n]
texts, at = {}, 28
while at + 4 <= len(table):
    (size,) = struct.unpack("<I", table[at:at + 4])
    row, col, length = struct.unpack("<iiI", table[at + 4:at + 16])
    name, c = "", col + 1
    while c:
        c, r = divmod(c - 1, 26)
        name = chr(65 + r) + name
    texts[name + str(row + 1)] = table[at + 16:at + 16 + length].decode("utf-8")
    at += 4 + size
for cell in sys.argv[2:]:
    print(texts.get(cell, ""))
EOF
}

# A1's value in a page document.
value_of_a1() {
  cell_values "$1" A1
}

# Answers the window $1 with Return and checks that the program $pid then
# ends, within 10 s, with exit code $2; $3 names the program in a failure.
answer_and_expect_exit() {
  xdotool windowfocus --sync "$1"
  xdotool key Return
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$3 did not end after its window was answered"
  local rc=0
  wait "$pid" || rc=$?
  [ "$rc" = "$2" ] || fail "$3 ended with code $rc, not $2"
}

# Closes the main window $main of the program $pid through the exit dialog
# ("退出") and checks that it ends with exit code 0.
close_through_exit_dialog() {
  python3 "$here/../tools/xscreen.py" close "$main"
  local dialog
  dialog=$(find_window "退出提示" 300 10) || fail "no exit dialog after WM_DELETE_WINDOW"
  answer_and_expect_exit "$dialog" 0 norik
}

# The scripts that run the program itself: a failure names itself, ends the
# program $pid and shows the cache list (when $cache holds one) and the
# program's standard error ($tmp/err.txt).
program_fail() {
  echo "FAIL: $*"
  xvfb_report
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  if [ -n "${cache:-}" ] && [ -f "$cache/cacheList.json" ]; then
    echo "--- cache list:"
    cat "$cache/cacheList.json"
    echo
  fi
  echo "--- standard error of norik:"
  cat "$tmp/err.txt" 2>/dev/null || true
  exit 1
}

# Starts the program copied to $tmp/app and waits for its main window: sets
# $pid and $main. The caller defines fail.
start_program() {
  "$tmp/app/norik" >"$tmp/out.txt" 2>"$tmp/err.txt" &
  pid=$!
  main=$(find_window norik 1000 30) || fail "the main window did not show within 30 s"
  sleep 0.5
}

# Ctrl+S on the current page, whose document is not named yet: the file
# dialog is answered with the path, and Qt's question whether to replace
# the file that is there with yes. The caller defines fail.
#   save_as_through_dialog <path>
save_as_through_dialog() {
  xdotool key ctrl+s
  local dialog
  dialog=$(find_window "请选择保存文件名" 300 10) || fail "no file dialog after Ctrl+S"
  xdotool windowfocus --sync "$dialog"
  sleep 0.3
  printf '%s' "$1" | xdotool type --delay 20 --file -
  xdotool key Return
  sleep 0.5
  if xdotool search --onlyvisible --name "请选择保存文件名" >/dev/null 2>&1; then
    xdotool key y
    sleep 0.5
  fi
  xdotool search --onlyvisible --name "请选择保存文件名" >/dev/null 2>&1 && fail "the file dialog stayed open"
  return 0
}

# On the main window: Ctrl+N, the text typed (its first character moves the typing into the
# formula bar) and committed with Ctrl+Return. From standard input: as an
# argument "-5" would be read as an option.
type_into_new_page() {
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+n
  sleep 0.3
  printf '%s' "$1" | xdotool type --delay 30 --file -
  xdotool key ctrl+Return
}

# Runs the calling script again under an Xvfb server of its own, as
# `<script> --inside <arguments...>`, for at most <seconds>, and exits with
# that run's code; skips (77) where Xvfb cannot start. Not through exec: the
# caller's EXIT trap, which removes its temporary folder, must still run
# when the inner run ends.
#   xvfb_rerun <seconds> <Xvfb screen options> <arguments...>
xvfb_rerun() {
  local seconds=$1 screen=$2 rc=0 dir tries
  shift 2
  dir=$(mktemp -d)
  # A start that fails is tried again before the run is skipped: only an
  # Xvfb that cannot run here fails every time.
  for tries in 1 2 3; do
    # shellcheck disable=SC2086 # the screen options are words
    xvfb_start "$dir" $((seconds + 60)) $screen >"$dir/start.txt" && break
    if [ "$tries" = 3 ]; then
      echo "SKIP: Xvfb cannot start on this machine"
      cat "$dir/start.txt"
      rm -rf "$dir"
      exit 77
    fi
    sleep 1
  done
  timeout "$seconds" bash "$0" --inside "$@" || rc=$?
  [ "$rc" = 124 ] && echo "FAIL: the run did not end within $seconds s"
  if [ "$rc" != 0 ]; then
    xvfb_report
  fi
  xvfb_stop
  rm -rf "$dir"
  exit "$rc"
}

# The two halves of a script that runs the built program itself. Outside
# Xvfb: checks the tools (python3 and the ones given), copies the program
# into a temporary folder and runs the script again inside Xvfb.
#   program_session_outside <seconds> <norik> <norik-sheet> [<tool>...]
program_session_outside() {
  local seconds=$1 exe sheet
  exe=$(readlink -f "$2")
  sheet=$(readlink -f "$3")
  shift 3
  xvfb_preflight python3 "$@"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/appdata" "$tmp/fb"
  copy_program "$exe" "$tmp/app"
  xvfb_rerun "$seconds" "-screen 0 1280x1024x24 -fbdir $tmp/fb" "$tmp" "$sheet"
}

# Inside: sets $tmp, $sheet, APPDATA (the copy's own), $cache and $pid.
#   program_session_inside <tmp> <norik-sheet>
program_session_inside() {
  tmp=$1
  sheet=$2
  unset QT_QPA_PLATFORM
  export APPDATA="$tmp/appdata"
  cache="$APPDATA/norik/cache"
  pid=
}

# What the scripts that run the program share: a failure ends through
# program_fail, the progress window's title, a cell text that calculates
# until it is stopped, and the time in milliseconds.
fail() { program_fail "$@"; }
progress="正在计算……"
endless='for (var i = 0; true; i += 1) { }; 1'
now_ms() { date +%s%3N; }

# Writes a page document of uncalculated texts: <file> then "row col text"
# arguments; a text "@7x<n>" stands for n sevens, "@1e<n>" for 1 and n
# zeros and "@<word>+<n>" for the word followed by n additions of 1 ("@B1+2"
# is B1+1+1): an argument that long would pass the system's limit. The form: the
# table's length and block (its header, then one blob per cell: row, column,
# text, no value text, state, no stored references, no style); no
# header-size block.
write_page() {
  python3 - "$@" <<'EOF'
import struct, sys
out, cells = sys.argv[1], sys.argv[2:]
table = struct.pack("<7i", 0, 0, 99, 25, 0, 0, 4)
for i in range(0, len(cells), 3):
    row, col, text = int(cells[i]), int(cells[i + 1]), cells[i + 2]
    if text.startswith("@7x"):
        text = "7" * int(text[3:])
    elif text.startswith("@1e"):
        text = "1" + "0" * int(text[3:])
    elif text.startswith("@") and "+" in text:
        word, n = text[1:].split("+")
        text = word + "+1" * int(n)
    text = text.encode("utf-8")
    body = struct.pack("<iiI", row, col, len(text)) + text + struct.pack("<II", 0, 2) + b"\0\0" + struct.pack("<II", 0, 0)
    table += struct.pack("<I", len(body)) + body
open(out, "wb").write(struct.pack("<I", len(table)) + table)
EOF
}
