#!/usr/bin/env bash
# The screen helper's window wait under Xvfb while top-level windows are
# made and destroyed as fast as the server allows: a window that goes
# between the helper's listing of the tree and its question about it must
# not end the helper (Xlib's own handler exits at that BadWindow). After
# two seconds of that the window "xscreen-target" appears, and the wait
# must find it.
#
#   xvfb_xscreen.sh
#
# Skips (exit 77) only where Xvfb cannot run here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"

if [ "${1:-}" != "--inside" ]; then
  xvfb_preflight python3
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  xvfb_rerun 60 "-screen 0 640x480x24" "$tmp"
fi
tmp=$2

python3 - >"$tmp/churn.txt" 2>&1 <<'EOF' &
import ctypes, time
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
for f in ("XMapWindow", "XDestroyWindow"):
    getattr(x, f).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(d)
def window(name):
    w = x.XCreateSimpleWindow(d, root, 0, 0, 200, 100, 0, 0, 0)
    x.XStoreName(d, w, name)
    x.XMapWindow(d, w)
    return w
end = time.monotonic() + 2
while time.monotonic() < end:
    ws = [window(b"churn") for _ in range(20)]
    x.XSync(d, 0)
    for w in ws:
        x.XDestroyWindow(d, w)
    x.XSync(d, 0)
window(b"xscreen-target")
x.XSync(d, 0)
time.sleep(30)
EOF
churn=$!
trap 'kill "$churn" 2>/dev/null || true' EXIT

rc=0
found=$(python3 "$here/../tools/xscreen.py" wait xscreen-target 100 15 2>"$tmp/wait.txt") || rc=$?
if [ "$rc" != 0 ] || [ "$(tail -1 <<<"$found")" = ready ]; then
  echo "FAIL: the wait ended with code $rc and printed '$found' while windows came and went"
  xvfb_report
  cat "$tmp/wait.txt"
  exit 1
fi
echo "PASS: the wait found window $(tail -1 <<<"$found") while windows came and went"
