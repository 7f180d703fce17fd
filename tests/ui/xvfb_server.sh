#!/usr/bin/env bash
# The X server that every Xvfb test runs under (xvfb_lib.sh: xvfb_start,
# xvfb_rerun) keeps its clients:
# - four servers started at the same moment each get a display of their
#   own, which each of them serves;
# - while one client connects and leaves in a loop (as the polls of
#   xdotool do while a test waits for a window), 300 clients connect one
#   after the other, and the server takes every one. (A server that resets
#   when its last client leaves drops a client that is connecting then.)
#
#   xvfb_server.sh
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  xvfb_preflight
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  for i in 1 2 3 4; do
    (
      if xvfb_start "$tmp/server$i" 60 -screen 0 320x240x24 >"$tmp/start$i.txt"; then
        echo "$DISPLAY $XAUTHORITY" >"$tmp/display$i.tmp"
        mv "$tmp/display$i.tmp" "$tmp/display$i"
        for _ in $(seq 1 300); do
          [ -e "$tmp/done" ] && break
          sleep 0.1
        done
        xvfb_stop
      fi
    ) &
  done
  displays=()
  for i in 1 2 3 4; do
    for _ in $(seq 1 300); do
      [ -e "$tmp/display$i" ] && break
      sleep 0.1
    done
    [ -e "$tmp/display$i" ] || {
      echo "FAIL: server $i of four started together did not start"
      cat "$tmp/start$i.txt"
      touch "$tmp/done"
      exit 1
    }
    read -r display auth <"$tmp/display$i"
    DISPLAY=$display XAUTHORITY=$auth timeout 10 xdotool getdisplaygeometry >/dev/null ||
      { echo "FAIL: server $i of four started together does not serve its display $display"; touch "$tmp/done"; exit 1; }
    displays+=("$display")
  done
  touch "$tmp/done"
  wait
  [ "$(printf '%s\n' "${displays[@]}" | sort -u | wc -l)" = 4 ] ||
    { echo "FAIL: four servers started together share displays: ${displays[*]}"; exit 1; }
  echo "PASS: four servers started together serve the displays ${displays[*]}"
  xvfb_rerun 90 "-screen 0 320x240x24" "$tmp"
fi
tmp=$2

(
  while :; do
    xdotool search --name '^nothing by this name$' >/dev/null 2>&1 || true
  done
) &
poller=$!
trap 'kill "$poller" 2>/dev/null || true' EXIT
refused=0
for _ in $(seq 1 300); do
  xdotool getdisplaygeometry >/dev/null 2>>"$tmp/refusal.txt" || refused=$((refused + 1))
done
kill "$poller"
if [ "$refused" != 0 ]; then
  echo "FAIL: the server refused $refused of 300 clients while another came and went:"
  cat "$tmp/refusal.txt"
  xvfb_report
  exit 1
fi
echo "PASS: the server took 300 clients while another came and went"
