#!/usr/bin/env bash
# Starts that must stay stoppable, under Xvfb with real X events, from a
# temporary copy of the program's folder with a temporary APPDATA:
#
# 1. 45 cached pages, each an endless loop in A1 and two cells reading it.
#    The progress window "正在计算……" must show; Escape must end the start's
#    calculation, every page's, within 1 s (the time is printed; the
#    program aims at 0.2 s), and the main window must show with the 45 tabs.
# 2. One cached page whose B5 holds a literal of 1,000,000 digits, which
#    fails ("Number size must less than 20800"), and whose A2 is
#    the endless loop (A1, the current cell, is empty: the formula bar
#    shows the current cell's text whole). The report of the failing literal must not hold the
#    window (it quotes the text by its start): the progress window must
#    show and Escape end it within 1 s, the main window must show, and the
#    page closed through the exit dialog must still hold the whole literal.
# 3. A page of 57 arcsines in column A and, in B1, a loop that runs far
#    longer: as a document (the current tab, no cache file), as a cached
#    page, and both. Escape at the progress window must stop the start
#    whatever the pages are: the main window shows (no error window), the
#    exit dialog closes it with code 0, the document is not written and the
#    cached page keeps its texts.
# 4. The stopped starts of the page cache: a cached page of the loop and
#    one of "5", the second current. A start stopped with Escape, Delete on
#    its cell (the page now holds no cell), the cache written, a kill; a
#    start stopped with Escape, Delete on one cell, a close through "退出":
#    the cache folder must hold exactly the page files the list names, and
#    the next start (stopped, closed) the same two tabs, no page come back
#    from a file the list no longer named.
#
# 5. One cached page whose A1, the current cell, holds a formula of 500,000
#    additions reading B1, and A2 and A3 the same without a reference (a
#    million characters each): the start must turn to the window while it
#    reads and calculates them, so that the progress window shows; Escape
#    must end the start's calculation within 1 s, the main window show, and
#    the page closed through the exit dialog keep the three texts.
#
#   xvfb_long_start.sh <path of the built norik> <path of the built norik-sheet>
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  program_session_outside 360 "$1" "$2"
fi
program_session_inside "$2" "$3"

# Starts the program, waits for the progress window, presses Escape after
# half a second and prints the milliseconds until the window is gone; then
# waits for the main window (sets $pid and $main).
stop_the_start() {
  local what=$1 start deadline
  "$tmp/app/norik" >"$tmp/out.txt" 2>"$tmp/err.txt" &
  pid=$!
  find_window "$progress" 100 30 >/dev/null || fail "no progress window while the start calculates $what"
  sleep 0.5
  start=$(now_ms)
  deadline=$((start + 1000))
  xdotool key Escape
  while xdotool search --onlyvisible --name "^${progress}\$" >/dev/null 2>&1; do
    (($(now_ms) < deadline)) || fail "the start's calculation of $what did not stop within 1 s of Escape"
    sleep 0.01
  done
  echo "$what: progress window gone $(($(now_ms) - start)) ms after Escape"
  main=$(find_window norik 1000 30) || fail "the main window did not show after the stopped start ($what)"
  sleep 0.5
}

mkdir -p "$cache"
for i in $(seq 1 45); do
  write_page "$cache/page$i.norik" 0 0 "$endless" 1 0 "A1 + 1" 0 1 "A2 * 2"
done
write_cache_list $(seq -f "p%g" 1 45)
stop_the_start "45 pages of endless loops"
close_through_exit_dialog
count=$(python3 - "$cache/cacheList.json" <<'EOF'
import json, re, sys
text = re.sub(r'(?m)^(\s*)(\w+): ', r'\1"\2": ', open(sys.argv[1], encoding="utf-8").read())
print(len(json.loads(text)["pages"]))
EOF
)
[ "$count" = 45 ] || fail "the closed start lists $count pages, not 45"

rm -f "$cache"/page*.norik
write_page "$cache/page1.norik" 4 1 "@7x1000000" 1 0 "$endless"
write_cache_list p1
stop_the_start "a page with a failing literal of 1,000,000 digits"
close_through_exit_dialog
read -r _ file < <(cached_page p1)
[ -n "$file" ] && [ -f "$file" ] || fail "the page was not cached (the list names '$file')"
kept=$(cell_texts "$file" B5 | tr -d '\n' | wc -c)
[ "$kept" = 1000000 ] || fail "B5 in the cached page holds $kept characters, not 1,000,000"
# The page files in the cache folder, then those the list names, one a line
# each, sorted; and the list's page names.
cache_files() {
  (cd "$cache" && ls | grep -E '^page[0-9]+\.norik$' || true) | sort
}
listed_files() {
  python3 - "$cache/cacheList.json" <<'EOF'
import json, os, re, sys
text = re.sub(r'(?m)^(\s*)(\w+): ', r'\1"\2": ', open(sys.argv[1], encoding="utf-8").read())
pages = json.loads(text)["pages"]
pages = pages if isinstance(pages, list) else []
print("\n".join(sorted(os.path.basename(p["cacheFileName"]) for p in pages if p["cacheFileName"])))
EOF
}
listed_names() {
  python3 - "$cache/cacheList.json" <<'EOF'
import json, re, sys
text = re.sub(r'(?m)^(\s*)(\w+): ', r'\1"\2": ', open(sys.argv[1], encoding="utf-8").read())
pages = json.loads(text)["pages"]
print(" ".join(p["pageName"] for p in (pages if isinstance(pages, list) else [])))
EOF
}
expect_cache_as_listed() {
  local files listed
  files=$(cache_files)
  listed=$(listed_files)
  [ "$files" = "$listed" ] || fail "$1: the cache folder holds [$(echo $files)], the list names [$(echo $listed)]"
}
no_error_window() {
  if xdotool search --onlyvisible --name '^错误信息$' >/dev/null 2>&1; then
    fail "an error window showed after $1"
  fi
}

# 3. Documents and cached pages alike.
long_loop='var s = 0; for (var k = 0; k < 10 ** 10; k += 1) { s += k; } s'
arcsines=()
for k in $(seq 0 56); do arcsines+=("$k" 0 "asin($k.5 / 57)"); done
mkdir -p "$tmp/docs"
doc="$tmp/docs/long.norik"
write_page "$doc" "${arcsines[@]}" 0 1 "$long_loop"
doc_sum=$(sha256sum "$doc")
for kind in document cached both; do
  rm -rf "$cache"
  mkdir -p "$cache"
  entries=()
  if [ "$kind" != cached ]; then
    entries+=("{\"pageName\": \"long.norik\", \"fileName\": \"$doc\"}")
  fi
  if [ "$kind" != document ]; then
    write_page "$cache/page1.norik" "${arcsines[@]}" 0 1 "$long_loop"
    entries+=("{\"pageName\": \"cached\", \"cacheFileName\": \"$cache/page1.norik\"}")
  fi
  (IFS=,; echo "{\"activeIndex\": 0, \"pages\": [${entries[*]}]}") >"$cache/cacheList.json"
  stop_the_start "the arcsines and the loop ($kind)"
  no_error_window "the stopped start ($kind)"
  close_through_exit_dialog
  [ "$(sha256sum "$doc")" = "$doc_sum" ] || fail "the document was written ($kind)"
  if [ "$kind" != document ]; then
    read -r _ file < <(cached_page cached)
    [ "$file" = "$cache/page1.norik" ] || fail "the cached page lost its file ($kind): '$file'"
    [ "$(cell_texts "$file" B1 A57)" = "$long_loop"$'\n'"asin(56.5 / 57)" ] || fail "the cached page lost its texts ($kind)"
  fi
done

# 4. Stopped starts, a Delete, a kill and a clean close.
rm -rf "$cache"
mkdir -p "$cache"
write_page "$cache/page1.norik" 0 0 "$long_loop"
write_page "$cache/page2.norik" 0 0 "5"
echo "{\"activeIndex\": 1, \"pages\": [{\"pageName\": \"page1\", \"cacheFileName\": \"$cache/page1.norik\"}," \
  "{\"pageName\": \"page2\", \"cacheFileName\": \"$cache/page2.norik\"}]}" >"$cache/cacheList.json"
stop_the_start "the first of two cached pages"
xdotool windowfocus --sync "$main"
xdotool key Delete
deadline=$((SECONDS + 20))
while [ -n "$(cell_texts "$cache/page2.norik" A1)" ]; do
  ((SECONDS < deadline)) || fail "the Delete did not reach the cache within 20 s"
  sleep 0.2
done
sleep 0.5
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
stop_the_start "the first of two cached pages, the second without a cell"
no_error_window "the stopped start of a page without a cell"
xdotool windowfocus --sync "$main"
xdotool key Delete
sleep 0.3
close_through_exit_dialog
expect_cache_as_listed "the close after the stopped start"
stop_the_start "the same pages again"
close_through_exit_dialog
[ "$(listed_names)" = "page1 page2" ] || fail "the next start listed the pages [$(listed_names)], not [page1 page2]"
expect_cache_as_listed "the next close"

# 5. Formulas of 500,000 additions.
rm -rf "$cache"
mkdir -p "$cache"
write_page "$cache/page1.norik" 0 0 "@B1+500000" 0 1 1 1 0 "@1+500000" 2 0 "@1+500000"
write_cache_list p1
stop_the_start "formulas of 500,000 additions"
no_error_window "the stopped start of formulas of 500,000 additions"
close_through_exit_dialog
read -r _ file < <(cached_page p1)
[ -n "$file" ] && [ -f "$file" ] || fail "the page of long formulas was not cached (the list names '$file')"
lengths=$(cell_texts "$file" A1 A2 A3 B1 | awk '{ print length($0) }' | tr '\n' ' ')
[ "$lengths" = "1000002 1000001 1000001 1 " ] || fail "the cached page holds texts of [$lengths] characters"
echo "PASS"
