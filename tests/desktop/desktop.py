"""The desktop test lane's harness: the demo host in a real X server with a window manager.

Each test case gets a Desktop of its own: an Xvfb display, openbox on it, and a home, data and
export folder in a temporary folder (never the build's lib/data, never the user's folders). The
demo host runs on the xcb platform, so key presses and clicks reach the widgets through the X
server, the window manager's focus and the widgets' own pop-ups, as a person's do. Keys and clicks
are sent with xdotool, the clipboard is read with xclip, and the screen is taken with xwd (as PNG
for looking at, or as pixels).
"""

import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import zipfile
import zlib

BIN = os.environ.get("TALVEX_BIN", os.path.join(os.path.dirname(__file__), "../../build/bin"))
DEMO = os.path.join(BIN, "talvex-demo")
TWIPS_PER_PIXEL = 15
# The screenshots of failing cases are kept here when set (CI leaves it unset).
SHOTS = os.environ.get("TALVEX_DESKTOP_SHOTS")


def _run(args, env=None, check=True, timeout=30, input=None):
    return subprocess.run(args, env=env, check=check, timeout=timeout, input=input,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def wait_until(predicate, timeout=15.0, interval=0.1, what="the condition"):
    """Polls `predicate` until it returns something true; returns that, or fails after `timeout`."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


class Desktop:
    """An X display with openbox, a temporary home, and the demo host started on it."""

    def __init__(self, width=1600, height=1000):
        self.root = tempfile.mkdtemp(prefix="talvex-desktop-")
        self.home = os.path.join(self.root, "home")
        self.data = os.path.join(self.root, "library")  # the library folder: data/, the layout
        for d in (self.home, self.data, os.path.join(self.home, "Documents")):
            os.makedirs(d)
        self.procs = []
        self.demo = None
        self.display = self._start_x(width, height)
        self.env = self._environment()
        self._start_window_manager()

    # -- the display -------------------------------------------------------------------------
    def _start_x(self, width, height):
        read, write = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset", "+extension", "RANDR"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.procs.append(xvfb)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > end or xvfb.poll() is not None:
                raise RuntimeError("Xvfb did not start")
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        return ":" + number.decode().strip()

    def _environment(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "WAYLAND"))}
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": self.root,
            "XDG_DOCUMENTS_DIR": os.path.join(self.home, "Documents"),
            "QT_QPA_PLATFORM": "xcb",
            "QT_XCB_NO_XI2": "1",
            "QT_ACCESSIBILITY": "0",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        os.makedirs(env["XDG_CONFIG_HOME"])
        with open(os.path.join(env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOCUMENTS_DIR="$HOME/Documents"\n')
        return env

    def demo_environment(self):
        # No desktop program on the demo's path: an exported workbook is not opened, and the
        # library names the saved file instead.
        env = dict(self.env)
        env["PATH"] = os.path.join(self.root, "nobin")
        os.makedirs(env["PATH"], exist_ok=True)
        return env

    def _start_window_manager(self):
        config = os.path.join(self.root, "openbox.xml")
        with open(config, "w") as f:
            f.write('<?xml version="1.0"?><openbox_config xmlns="http://openbox.org/3.4/rc">'
                    "<focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>"
                    "<placement><policy>Smart</policy><center>yes</center></placement>"
                    "<keyboard></keyboard><mouse></mouse></openbox_config>")
        wm = subprocess.Popen(["openbox", "--sm-disable", "--config-file", config],
                              env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in
                   _run(["xprop", "-root"], env=self.env, check=False).stdout,
                   what="the window manager")

    def close(self):
        if self.demo and self.demo.poll() is None:
            self.demo.kill()
            self.demo.wait()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    # -- the demo host -------------------------------------------------------------------------
    def sample_database(self, today=None, scale=1):
        path = os.path.join(self.root, "sample.db")
        args = [DEMO, "sampledb", "--scale", str(scale)]
        if today:
            args += ["--today", today]
        _run(args + [path], env=self.env, timeout=120)
        return path

    def start_demo(self, database, user="001", extra=()):
        """Starts the launcher on `database`; returns the launcher's window."""
        args = [DEMO, "run", database, "--user", user, "--data-folder", self.data, *extra]
        self.demo_log = open(os.path.join(self.root, "demo.log"), "w")
        self.demo = subprocess.Popen(args, env=self.demo_environment(), stdout=self.demo_log,
                                     stderr=subprocess.STDOUT)
        return self.wait_window("查询模块|Talvex|launcher", timeout=30)

    def demo_output(self):
        self.demo_log.flush()
        with open(os.path.join(self.root, "demo.log")) as f:
            return f.read()

    def demo_script(self, database, script, *options):
        """Runs a script against the windows (headless) with this desktop's folders."""
        path = os.path.join(self.root, "script.txt")
        with open(path, "w") as f:
            f.write(script)
        return _run([DEMO, "script", *options, "--data-folder", self.data, database, path],
                    env=self.demo_environment(), check=False, timeout=120)

    # -- windows -------------------------------------------------------------------------------
    def xdotool(self, *args, check=True, timeout=30):
        return _run(["xdotool", *args], env=self.env, check=check, timeout=timeout).stdout

    def windows(self, name):
        out = self.xdotool("search", "--onlyvisible", "--name", name, check=False)
        return [w for w in out.split()]

    def wait_window(self, name, timeout=20):
        """The visible window whose title matches `name` (a regular expression)."""
        found = wait_until(lambda: self.windows(name), timeout=timeout,
                           what="a window named " + name)
        window = found[-1]
        self.wait_active(window)
        return window

    def wait_gone(self, window, timeout=15):
        wait_until(lambda: window not in self.xdotool("search", "--onlyvisible", "--name", ".",
                                                      check=False).split(),
                   timeout=timeout, what="window %s to close" % window)

    def active(self):
        return self.xdotool("getactivewindow", check=False).strip()

    def title(self, window=None):
        return self.xdotool("getwindowname", window or self.active(), check=False).strip()

    def wait_active(self, window, timeout=10):
        def is_active():
            if self.active() == window:
                return True
            self.xdotool("windowactivate", window, check=False)
            return False
        wait_until(is_active, timeout=timeout, what="window %s to take the focus" % window)
        time.sleep(0.3)  # the toolkit's own focus handling after the window manager's

    def wait_title(self, pattern, timeout=20):
        """Waits until the active window's title matches `pattern`; returns the window."""
        def check():
            w = self.active()
            return w if w and re.search(pattern, self.title(w)) else None
        window = wait_until(check, timeout=timeout, what="an active window named " + pattern)
        time.sleep(0.3)
        return window

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    # -- hands ---------------------------------------------------------------------------------
    def key(self, *keys, delay=120):
        """Presses each key (xdotool names: Tab, Return, alt+Down, ctrl+f ...) in turn."""
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(delay / 1000)

    def type(self, text, delay=40):
        self.xdotool("type", "--clearmodifiers", "--delay", str(delay), text)
        time.sleep(0.2)

    def click(self, window, x, y, button=1, repeat=1):
        """Clicks at (x, y) pixels of the window's inside."""
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        time.sleep(0.15)
        self.xdotool("click", "--repeat", str(repeat), "--delay", "80", str(button))
        time.sleep(0.3)

    def click_twips(self, window, left, top, width=0, height=0, **kw):
        """Clicks the middle of a control's rectangle as the form lays it out (in twips)."""
        self.click(window, (left + width // 2) // TWIPS_PER_PIXEL,
                   (top + height // 2) // TWIPS_PER_PIXEL, **kw)

    def clipboard(self):
        return _run(["xclip", "-selection", "clipboard", "-o"], env=self.env, check=False,
                    timeout=10).stdout

    # -- the screen ----------------------------------------------------------------------------
    def screen(self, window=None):
        """The screen (or one window) as (width, height, rows of (r, g, b))."""
        args = ["xwd", "-silent"] + (["-id", window] if window else ["-root"])
        data = subprocess.run(args, env=self.env, check=True, stdout=subprocess.PIPE,
                              timeout=30).stdout
        return _decode_xwd(data)

    def screenshot(self, path, window=None):
        width, height, rows = self.screen(window)
        _write_png(path, width, height, rows)
        return path


def _decode_xwd(data):
    header_size, = struct.unpack(">I", data[:4])
    fields = struct.unpack(">25I", data[:100])
    width, height = fields[4], fields[5]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    byte_order = fields[7]
    ncolors = fields[19]
    offset = header_size + ncolors * 12
    step = bits_per_pixel // 8
    if step not in (3, 4):
        raise RuntimeError("xwd: %d bits a pixel" % bits_per_pixel)
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        if byte_order == 0:  # LSB first: B G R [X]
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), step)])
        else:  # MSB first: [X] R G B
            o = step - 3
            rows.append([(line[i + o], line[i + o + 1], line[i + o + 2])
                         for i in range(0, len(line), step)])
    return width, height, rows


def _write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def read_xlsx_rows(path):
    """The first sheet's rows of a workbook, as lists of texts (shared strings resolved)."""
    with zipfile.ZipFile(path) as z:
        strings = []
        if "xl/sharedStrings.xml" in z.namelist():
            xml = z.read("xl/sharedStrings.xml").decode()
            for si in re.findall(r"<si>(.*?)</si>", xml, re.S):
                strings.append("".join(re.findall(r"<t[^>]*>(.*?)</t>", si, re.S)))
        sheet = z.read("xl/worksheets/sheet1.xml").decode()
    rows = []
    for row in re.findall(r"<row[^>]*>(.*?)</row>", sheet, re.S):
        cells = []
        for attrs, body in re.findall(r"<c([^>]*?)(?:/>|>(.*?)</c>)", row, re.S):
            value = re.search(r"<v>(.*?)</v>", body or "")
            # A text is a shared string (t="s") or written in the cell (<is><t>...</t></is>).
            text = value.group(1) if value else "".join(re.findall(r"<t[^>]*>(.*?)</t>",
                                                                   body or "", re.S))
            if 't="s"' in attrs and text:
                text = strings[int(text)]
            cells.append(text)
        rows.append(cells)
    return rows


class DesktopCase(unittest.TestCase):
    """A test case with a Desktop of its own, closed after the case (its screen kept on failure
    when TALVEX_DESKTOP_SHOTS names a folder)."""

    def setUp(self):
        if not os.path.exists(DEMO):
            self.fail("no demo host at " + DEMO)
        self.desk = Desktop()
        self.addCleanup(self.desk.close)

    def tearDown(self):
        failed = any(err for _, err in getattr(self._outcome, "errors", []) if err) or \
            bool(getattr(getattr(self._outcome, "result", None), "failures", None))
        if SHOTS and failed:
            os.makedirs(SHOTS, exist_ok=True)
            try:
                self.desk.screenshot(os.path.join(SHOTS, self.id() + ".png"))
            except Exception:
                pass
