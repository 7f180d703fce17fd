#!/usr/bin/env python3
"""Helpers for the end-to-end test under Xvfb (standard library only).

  xscreen.py stats <Xvfb_screen0> [png]   prints "<distinct colours> <non-background fraction>"
                                          of the screen that Xvfb keeps in its -fbdir
                                          file (XWD format); writes a PNG when asked
  xscreen.py close <window id>            sends WM_DELETE_WINDOW to the window, as a
                                          window manager's close button does
  xscreen.py wait <name> <min width> <s>  waits for a viewable top-level window of that
                                          name and at least that width, polling every
                                          millisecond from one connection; prints
                                          "ready" once connected and the window id when
                                          found (exit 1 after the timeout)
  xscreen.py stopped <s>                   waits for the progress window ("正在计算……"),
                                          presses Escape (xdotool) 0.2 s after it shows,
                                          then pings the progress window, and once it is
                                          gone the main window ("norik", 1000 wide), every
                                          20 ms for <s> seconds; prints "ready" once
                                          connected and at the end only "longest <ms>":
                                          the longest time after Escape without an answer
  xscreen.py answer <name> <min width> <s>  the same wait, then pings the window
                                          (_NET_WM_PING, which the program answers from
                                          its event loop) twice in a row and prints
                                          "answered" when the second reply came: the
                                          first may be answered before work queued
                                          beside it (the first paint), the second only
                                          after that work
"""
import ctypes
import struct
import sys
import zlib


def read_xwd(path):
    with open(path, "rb") as f:
        data = f.read()
    head = struct.unpack(">25I", data[:100])
    header_size, width, height = head[0], head[4], head[5]
    byte_order, bpp, bytes_per_line, ncolors = head[7], head[11], head[12], head[19]
    if bpp != 32:
        raise SystemExit("unexpected XWD depth %d" % bpp)
    start = header_size + ncolors * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        if byte_order == 0:  # LSB first: B G R X
            rows.append(bytes(b for i in range(0, len(line), 4) for b in (line[i + 2], line[i + 1], line[i])))
        else:  # MSB first: X R G B
            rows.append(bytes(b for i in range(0, len(line), 4) for b in (line[i + 1], line[i + 2], line[i + 3])))
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def stats(path, png=None):
    width, height, rows = read_xwd(path)
    counts = {}
    for r in rows[::2]:
        for i in range(0, len(r), 6):
            px = r[i:i + 3]
            counts[px] = counts.get(px, 0) + 1
    total = sum(counts.values())
    background = max(counts.values())
    if png:
        write_png(png, width, height, rows)
    print(len(counts), "%.4f" % (1 - background / total))


# Xlib's own handler ends the process at any X error. A window that closes
# between the listing of the tree and the question about it (the splash
# screen, a dialog) answers BadWindow: that window is simply gone, so the
# error is noted and the caller's call fails as for a window that is not
# there. Kept at module level: the handler must outlive every call.
X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
x_errors = []


@X_ERROR_HANDLER
def note_x_error(display, event):
    x_errors.append(event)
    return 0


def open_display():
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSetErrorHandler.restype = ctypes.c_void_p
    x.XSetErrorHandler.argtypes = [X_ERROR_HANDLER]
    x.XSetErrorHandler(note_x_error)
    display = x.XOpenDisplay(None)
    if not display:
        raise SystemExit("cannot open the display")
    return x, display


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def wait(name, min_width, timeout, display_pair=None, announce=True):
    import time
    x, display = display_pair or open_display()
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowAttributes)]
    x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    root = x.XDefaultRootWindow(display)
    wanted = name.encode()
    if announce:
        print("ready", flush=True)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        r, p, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
        children = ctypes.POINTER(ctypes.c_ulong)()
        if x.XQueryTree(display, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(n)):
            found = None
            for i in range(n.value):
                w = children[i]
                attrs = WindowAttributes()
                if not x.XGetWindowAttributes(display, w, ctypes.byref(attrs)):
                    continue
                if attrs.map_state != 2 or attrs.width < min_width:  # 2: IsViewable
                    continue
                title = ctypes.c_char_p()
                if x.XFetchName(display, w, ctypes.byref(title)) and title.value == wanted:
                    found = w
                if title:
                    x.XFree(title)
                if found:
                    break
            if children:
                x.XFree(children)
            if found:
                if announce:
                    print(found, flush=True)
                return found
        time.sleep(0.001)
    raise SystemExit(1)


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def answer(name, min_width, timeout):
    import time
    x, display = open_display()
    send = ping_functions(x, display)
    window = wait(name, min_width, timeout, (x, display))
    deadline = time.monotonic() + timeout
    for stamp in (1, 2):
        if not send(window, stamp, deadline):
            raise SystemExit(1)
    print("answered", flush=True)


def ping_functions(x, display):
    """Sends a ping stamped `stamp` to a window and waits for its reply:
    True when answered, False when the window is gone, None at the deadline."""
    import select
    import time
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    # The reply goes to the root window with the structure masks.
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XSelectInput(display, x.XDefaultRootWindow(display), 1 << 17)  # StructureNotifyMask
    protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ping = x.XInternAtom(display, b"_NET_WM_PING", 0)
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    fd = x.XConnectionNumber(display)

    def send(window, stamp, deadline):
        ev = Event()
        ev.client.type = 33  # ClientMessage
        ev.client.window = window
        ev.client.message_type = protocols
        ev.client.format = 32
        ev.client.data[0] = ping
        ev.client.data[1] = stamp
        ev.client.data[2] = window
        del x_errors[:]
        x.XSendEvent(display, window, 0, 0, ctypes.byref(ev))
        x.XSync(display, 0)  # a window gone reports its error here
        if x_errors:
            return False
        while True:
            while not x.XPending(display):
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                select.select([fd], [], [], left)
            got = Event()
            x.XNextEvent(display, ctypes.byref(got))
            c = got.client
            if c.type == 33 and c.message_type == protocols and c.data[0] == ping and c.data[1] == stamp:
                return True

    return send


def stopped(seconds):
    import subprocess
    import time
    x, display = open_display()
    send = ping_functions(x, display)
    print("ready", flush=True)
    # Its title is no Latin-1 text, which WM_NAME (read by wait) holds only
    # as UTF8_STRING; xdotool reads _NET_WM_NAME.
    window = None
    give_up = time.monotonic() + 60
    while window is None and time.monotonic() < give_up:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^正在计算……$"],
                               capture_output=True, text=True).stdout.split()
        window = int(found[0]) if found else None
        time.sleep(0.01)
    if window is None:
        raise SystemExit(1)
    time.sleep(0.2)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    escape = time.monotonic()
    deadline = escape + seconds
    last = escape
    longest = 0.0
    stamp = 0
    while time.monotonic() < deadline:
        stamp += 1
        answered = send(window, stamp, deadline)
        now = time.monotonic()
        if answered is None:
            longest = max(longest, now - last)
            break
        if answered:
            longest = max(longest, now - last)
            last = now
            time.sleep(0.02)
        else:
            # The progress window closed: the main window answers from now on.
            window = wait("norik", 1000, max(0.001, deadline - now), (x, display), announce=False)
    print("longest %.1f" % (longest * 1000), flush=True)


def close(window):
    x, display = open_display()
    ev = Event()
    ev.client.type = 33  # ClientMessage
    ev.client.window = window
    ev.client.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ev.client.format = 32
    ev.client.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    ev.client.data[1] = 0  # CurrentTime
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x.XSendEvent(display, window, 0, 0, ctypes.byref(ev))
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XFlush(display)
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay(display)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "stats":
        stats(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    elif len(sys.argv) == 3 and sys.argv[1] == "close":
        close(int(sys.argv[2]))
    elif len(sys.argv) == 5 and sys.argv[1] == "wait":
        wait(sys.argv[2], int(sys.argv[3]), float(sys.argv[4]))
    elif len(sys.argv) == 3 and sys.argv[1] == "stopped":
        stopped(float(sys.argv[2]))
    elif len(sys.argv) == 5 and sys.argv[1] == "answer":
        answer(sys.argv[2], int(sys.argv[3]), float(sys.argv[4]))
    else:
        raise SystemExit(__doc__)
