#!/usr/bin/env python3
"""The Windows editor of the real bundle under Wine, in an X server of the
test's own (Xvfb), opened by the Windows test host (a top-level window, the
view attached through IPlugView with "HWND") and driven with xdotool where
Wine shows it. Control positions come from the UI description.

  editor_windows_test.py interaction ...   input, edits, pages, scaling, leaks
  editor_windows_test.py screenshots ...   the three pages grabbed from the X
                                           screen and compared with the Linux
                                           headless rendering of each

Prints one line per check. Exits 0 when all pass, 1 when one fails, and 77
(skipped, with the reason printed) when the module has no editor or a Linux
tool the check needs was not built."""

import argparse
import os
import subprocess
import sys
import re
import tempfile
import xml.etree.ElementTree as ElementTree

# The source tree stays as it is: no __pycache__ beside the host client.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "vst3host", "win32"))
from editor_host_client import EditorHost, Xvfb, parse_fields, xdotool  # noqa: E402

SKIPPED = 77

# Parameter ids (the description's control tags).
REV_TIME, OFF_ON, VIEW, SCALE_GUI = 1, 39, 29, 131077
PAGES = ["Main", "Options", "About"]
# The "Scale GUI" list the menu opens below itself is drawn by the toolkit
# (not described in the UI description): one 18-high row per entry, from the
# menu's bottom edge, as wide as the menu plus 20.
LIST_ROW_HEIGHT = 18
# (entry, list index, scale, window size): 741 x 700 times the scale, truncated.
SCALE_PICKS = [("Large", 4, 1.25, (926, 875)), ("Small", 1, 0.75, (555, 525)),
               ("Normal", 3, 1.0, (741, 700))]


class Layout:
    """Where the description places a control, in template coordinates of
    the editor (the window shows them times the GUI scale)."""

    def __init__(self, path):
        root = ElementTree.parse(path).getroot()
        self.templates = {t.get("name"): t for t in root.iter("template")}
        self.tags = {t.get("name"): int(t.get("tag")) for t in root.iter("control-tag")}

    @staticmethod
    def _pair(text):
        first, second = text.split(",")
        return float(first), float(second)

    def _search(self, element, x, y, page, want):
        for view in element.findall("view"):
            ox, oy = self._pair(view.get("origin"))
            width, height = self._pair(view.get("size"))
            if want(view):
                return (x + ox, y + oy, width, height)
            inner = None
            if view.get("class") == "UIViewSwitchContainer":
                inner = view.get("template-names").split(",")[page]
            elif view.get("template"):
                inner = view.get("template")
            if inner:
                found = self._search(self.templates[inner], x + ox, y + oy, page, want)
                if found:
                    return found
        return None

    def rect(self, page, view_class, tag_name, min_width=0):
        """The first view of that class and tag (at least `min_width` wide)."""
        found = self._search(self.templates["Editor"], 0, 0, page,
                             lambda v: v.get("class") == view_class
                             and v.get("control-tag") == tag_name
                             and self._pair(v.get("size"))[0] >= min_width)
        if not found:
            raise LookupError("no %s for %s on page %s" % (view_class, tag_name, PAGES[page]))
        return found

    def centre(self, page, view_class, tag_name, min_width=0):
        x, y, width, height = self.rect(page, view_class, tag_name, min_width)
        return x + width / 2, y + height / 2

    def segment_centre(self, page):
        x, y, width, height = self.rect(0, "CSegmentButton", "controlID::m_uVIEW")
        return x + width * (page + 0.5) / len(PAGES), y + height / 2


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(b"\n", 3)
    width, height = (int(v) for v in parts[1].split())
    return width, height, parts[3]


def redness(image, x, y):
    """Sum of red over green in a square around (x, y): a lit lamp glows red."""
    width, _, pixels = image
    total = 0
    for dy in range(-6, 7):
        for dx in range(-6, 7):
            i = 3 * ((int(y) + dy) * width + int(x) + dx)
            total += pixels[i] - pixels[i + 1]
    return total


def changed_fraction(first, second):
    if first[:2] != second[:2]:
        return 1.0
    a, b = first[2], second[2]
    changed = sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
    return changed / (len(a) / 3)


class Session:
    """One host process with the editor open, and the checks' shared steps."""

    def __init__(self, options, xvfb, host, layout):
        self.options = options
        self.xvfb = xvfb
        self.host = host
        self.layout = layout
        self.scale = 1.0
        self.failures = []
        self.offscreen_window = None  # see grab()

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)
        return condition

    def settle(self, milliseconds=250):
        self.host.command("pump %d" % milliseconds)

    def screen_point(self, x, y):
        client_x, client_y = self.host.client[0], self.host.client[1]
        return int(client_x + x * self.scale), int(client_y + y * self.scale)

    def mouse(self, x, y, *actions):
        sx, sy = self.screen_point(x, y)
        ok = xdotool(self.xvfb, "mousemove", "--sync", sx, sy, *actions)
        self.settle()
        return ok

    def click(self, x, y):
        return self.mouse(x, y, "click", "1")

    def edits(self, parameter=None):
        reply = self.host.command("edits").split()[2:]
        parsed = []
        for word in reply:
            fields = word.split(":")
            if fields[0] == "r":
                continue
            edit = (fields[0], int(fields[1]), float(fields[2]) if len(fields) > 2 else None)
            if parameter is None or edit[1] == parameter:
                parsed.append(edit)
        return parsed

    def param(self, parameter):
        return float(self.host.command("param %d" % parameter).split()[2])

    def geometry(self):
        words = self.host.command("geometry").split()
        client = tuple(int(v) for v in words[1:5])
        editor = tuple(int(v) for v in words[5:9]) if words[5] != "none" else None
        return client, editor

    def grab(self, path):
        """The editor as the X server holds it: the screen under the host's
        client area, or, once that was found to show only the host's own
        background, the X window Wine renders the editor into."""
        client, _ = self.geometry()
        self.host.client = list(client)
        xdotool(self.xvfb, "mousemove", "0", "0")  # no hover highlight in the picture
        self.settle(150)
        if self.offscreen_window:
            source = ["--window", self.offscreen_window, "0", "0", *[str(v) for v in client[2:]]]
        else:
            source = [str(v) for v in client]
        result = subprocess.run([self.options.x11_grab, *source, path],
                                env=self.xvfb.environment(), capture_output=True, text=True,
                                check=False)
        if result.returncode != 0:
            raise RuntimeError("x11-grab: " + result.stderr.strip())
        return read_ppm(path) if path.endswith(".ppm") else None

    def find_offscreen_window(self, width, height):
        """The unnamed X window of the editor's size that Wine keeps off the
        screen for a child window's OpenGL drawing (Direct2D runs on it)."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.xvfb.environment(),
                              capture_output=True, text=True, check=False).stdout
        found = re.findall(r"(0x[0-9a-f]+) \(has no name\): \(\)\s+%dx%d\+" % (width, height),
                           tree)
        return found[0] if len(found) == 1 else None

    def select_page(self, page):
        self.click(*self.layout.segment_centre(page))


# --- interaction checks ------------------------------------------------------

def check_opens_at_741_by_700(s, _scratch):
    words = s.opened.split()
    s.expect(words[2:4] == ["741", "700"], "getSize is not 741 x 700: " + s.opened)
    client, editor = s.geometry()
    s.expect(editor is not None, "no child window in the host's window")
    if editor:
        s.expect(editor == client, "the editor's window %s does not fill the client area %s"
                 % (editor, client))
        s.expect(editor[2:] == (741, 700), "the editor's window is %dx%d" % editor[2:])


# The host window's background (GRAY_BRUSH), which the editor covers.
HOST_BACKGROUND = bytes((128, 128, 128))


def check_drawing_reaches_the_screen(s, scratch):
    width, height, pixels = s.grab(os.path.join(scratch, "screen.ppm"))
    background = sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == HOST_BACKGROUND)
    if background < 0.9 * width * height:
        return
    s.offscreen_window = s.find_offscreen_window(width, height)
    s.failures.append("the screen shows only the host window's background where the editor is; "
                      "its drawing stays in Wine's off-screen X window %s, which the other "
                      "checks read instead" % s.offscreen_window)
    if not s.offscreen_window:
        raise RuntimeError("and no such window was found")


def check_foot_switch_lights_the_lamp(s, scratch):
    # Both are on-off buttons of OffOn: the lamp comes first, the foot switch is the wide one.
    lamp = s.layout.centre(0, "COnOffButton", "controlID::m_uOffOn")
    foot_centre = s.layout.centre(0, "COnOffButton", "controlID::m_uOffOn", min_width=100)
    s.host.command("clear")
    dark = redness(s.grab(os.path.join(scratch, "dark.ppm")), *lamp)
    s.click(*foot_centre)
    s.expect(s.edits(OFF_ON) == [("b", OFF_ON, None), ("p", OFF_ON, 1.0), ("e", OFF_ON, None)],
             "the foot switch's click is not one edit gesture to 1: %s" % s.edits(OFF_ON))
    s.expect(s.param(OFF_ON) == 1.0, "OffOn is not on in the controller")
    lit = redness(s.grab(os.path.join(scratch, "lit.ppm")), *lamp)
    s.expect(lit > dark + 2000, "the lamp does not light (redness %d, dark %d)" % (lit, dark))
    s.click(*foot_centre)
    s.expect(s.param(OFF_ON) == 0.0, "a second click does not turn OffOn off")
    again = redness(s.grab(os.path.join(scratch, "dark-again.ppm")), *lamp)
    s.expect(abs(again - dark) < 500, "the lamp stays lit (redness %d, dark %d)" % (again, dark))


def check_knob_drag_is_one_gesture(s, _scratch):
    x, y = s.layout.centre(0, "CAnimKnob", "controlID::m_dRevTime")
    start = s.param(REV_TIME)
    s.host.command("clear")
    s.mouse(x, y, "mousedown", "1")
    s.mouse(x, y - 50)
    s.mouse(x, y - 100, "mouseup", "1")
    edits = s.edits(REV_TIME)
    calls = [e[0] for e in edits]
    if not s.expect(len(edits) >= 4, "the drag reached the host as %s" % edits):
        return
    s.expect(calls[0] == "b" and calls[-1] == "e" and set(calls[1:-1]) == {"p"},
             "the drag's edits are not one gesture: %s" % calls)
    # The description's knob mode is linear: 100 pixels up is half the range.
    s.expect(abs(edits[-2][2] - min(1.0, start + 0.5)) < 0.01,
             "the drag ended at %g, not %g" % (edits[-2][2], start + 0.5))
    s.expect(abs(s.param(REV_TIME) - edits[-2][2]) < 1e-9, "the controller did not follow")


def check_typed_value_is_taken(s, _scratch):
    field = s.layout.centre(0, "CTextEdit", "controlID::m_dRevTime")
    s.host.command("clear")
    s.click(*field)
    xdotool(s.xvfb, "key", "ctrl+a")
    for _ in range(12):
        xdotool(s.xvfb, "key", "BackSpace")
    xdotool(s.xvfb, "type", "1.5")
    xdotool(s.xvfb, "key", "Return")
    s.settle()
    performed = [e for e in s.edits(REV_TIME) if e[0] == "p"]
    if s.expect(performed, "typing 1.5 and Return made no edit"):
        # Rev Time runs from 0.25 to 2 s.
        s.expect(abs(performed[-1][2] - (1.5 - 0.25) / 1.75) < 1e-6,
                 "1.5 s arrived as %g" % performed[-1][2])


def check_segment_switch_pages(s, scratch):
    previous = s.grab(os.path.join(scratch, "page-0.ppm"))
    for page in [1, 2, 0]:
        s.host.command("clear")
        s.select_page(page)
        views = [e for e in s.edits(VIEW) if e[0] == "p"]
        s.expect(views and abs(views[-1][2] - page / 2) < 1e-9,
                 "the %s segment set View to %s" % (PAGES[page], views))
        shown = s.grab(os.path.join(scratch, "page-%d.ppm" % page))
        s.expect(changed_fraction(previous, shown) > 0.01,
                 "the window did not change for the %s page" % PAGES[page])
        previous = shown


def check_size_menu_resizes(s, _scratch):
    s.select_page(1)
    menu = s.layout.rect(1, "COptionMenu", "SCALE_GUI_SIZE")
    for entry, index, scale, size in SCALE_PICKS:
        s.host.command("clear")
        s.click(menu[0] + menu[2] / 2, menu[1] + menu[3] / 2)
        row_y = menu[1] + menu[3] + LIST_ROW_HEIGHT * (index + 0.5)
        s.click(menu[0] + menu[2] / 2, row_y)
        resizes = s.host.command("resizes").split()
        s.expect(resizes[1] != "0" and resizes[-1] == "%dx%d" % size,
                 "%s: resizeView asked for %s, not %dx%d" % (entry, resizes[2:], *size))
        client, editor = s.geometry()
        s.expect(client[2:] == size, "%s: the host window is %dx%d" % (entry, *client[2:]))
        s.expect(editor is not None and editor[2:] == size,
                 "%s: the editor's window is %s" % (entry, editor and editor[2:]))
        scaled = [e for e in s.edits(SCALE_GUI) if e[0] == "p"]
        s.expect(scaled and abs(scaled[-1][2] - index / 5) < 1e-6,
                 "%s: Scale GUI arrived as %s" % (entry, scaled))
        s.scale = scale
    s.select_page(0)


def x11_resources(s):
    if not s.options.x11_resources:
        return None
    result = subprocess.run([s.options.x11_resources, str(s.host.pid)],
                            env=s.xvfb.environment(), capture_output=True, text=True, check=False)
    return parse_fields("x " + result.stdout) if result.returncode == 0 else None


def check_twenty_cycles_leave_nothing(s, _scratch):
    s.host.command("close")
    # A few cycles first: Wine and the module keep some things for their
    # lifetime (factories, fonts, a second thread's X connection), made on
    # the first openings.
    s.host.command("cycle 3", timeout=120)
    quiet = parse_fields(s.host.command("pump 300"))
    before = parse_fields(s.host.command("resources"))
    x_before = x11_resources(s)
    cycled = s.host.command("cycle 20", timeout=300)
    if not s.expect(cycled == "cycled 20", "the cycles failed: " + cycled):
        return
    s.expect(s.geometry()[1] is None, "the editor's window outlives the view")
    after_close = parse_fields(s.host.command("pump 500"))
    s.expect(after_close["timers"] == 0 and quiet["timers"] == 0,
             "timers still fire with the editor closed (%d)" % after_close["timers"])
    after = parse_fields(s.host.command("resources"))
    for key in ["windows", "message-windows", "gdi", "user"]:
        s.expect(after[key] == before[key],
                 "%s: %d before 20 cycles, %d after" % (key, before[key], after[key]))
    # The heap's committed memory moves a little; a render target or a
    # bitmap leaked per cycle would add megabytes.
    growth = after["committed"] - before["committed"]
    s.expect(growth < 8 << 20, "committed memory grew by %d bytes over 20 cycles" % growth)
    # Where Wine keeps a window's drawing (X windows, GL drawables, pixmaps,
    # graphics contexts): a leak per cycle adds 20 of a kind; Wine's own
    # caches may add one or two.
    x_after = x11_resources(s)
    if x_before and x_after:
        for key in sorted(set(x_before) | set(x_after)):
            s.expect(x_after.get(key, 0) <= x_before.get(key, 0) + 2,
                     "X resources %s: %d before 20 cycles, %d after"
                     % (key, x_before.get(key, 0), x_after.get(key, 0)))
    print("  before 20 cycles: %s; X: %s" % (before, x_before))
    print("  after 20 cycles:  %s; X: %s" % (after, x_after))


INTERACTION_CHECKS = [
    ("the editor opens at 741 x 700", check_opens_at_741_by_700),
    ("the editor's drawing reaches the screen", check_drawing_reaches_the_screen),
    ("a click on the foot switch turns OffOn on and lights the lamp",
     check_foot_switch_lights_the_lamp),
    ("a knob drag reaches the host as one edit gesture", check_knob_drag_is_one_gesture),
    ("a typed value is taken", check_typed_value_is_taken),
    ("the segment switch pages through Main, Options and About", check_segment_switch_pages),
    ("the size menu rescales and resizes through resizeView", check_size_menu_resizes),
    ("attach and remove 20 times leaves no window, object or timer",
     check_twenty_cycles_leave_nothing),
]


# --- screenshots -------------------------------------------------------------

# Direct2D and DirectWrite under Wine against cairo and pango: the pictures are
# the same pixels, but edges are anti-aliased with other coverage weights and
# glyphs are placed and rasterised by another engine. The metric (png-compare)
# blurs both images with a 3 x 3 box first, so that an edge half a pixel off
# or weighted differently counts little, then takes each pixel's largest
# channel difference. Measured on the three pages: 0.01 to 0.04 % of the
# pixels differ by more than 64 (a quarter of the range), all along glyphs,
# and the mean difference is 0.07 to 0.24. A knob missing or drawn elsewhere
# is about 1.8 % of the window, a lamp in the other state about 0.1 %, and
# the wrong page 5 to 13 %, all of it far above 64. So: at most 0.1 % of
# the pixels over 64 (over twice what glyphs give, below any control), and a
# mean of at most 1 (four times the glyphs' share) to catch a shift of colour
# or gamma over the whole window that no single pixel shows.
COMPARE_OPTIONS = ["--over", "64", "--max-fraction", "0.001", "--max-mean", "1"]


def check_pages_match_linux(s, _scratch):
    artefacts = s.options.artefacts
    for page in [0, 1, 2]:
        name = PAGES[page].lower()
        s.select_page(page)
        windows_png = os.path.join(artefacts, "windows-editor-%s.png" % name)
        linux_png = os.path.join(artefacts, "linux-editor-%s.png" % name)
        s.grab(windows_png)
        rendered = subprocess.run([s.options.editor_render, s.options.resources, str(page),
                                   linux_png], capture_output=True, text=True, check=False)
        if not s.expect(rendered.returncode == 0, "editor-render: " + rendered.stderr.strip()):
            continue
        compared = subprocess.run([s.options.png_compare, windows_png, linux_png,
                                   *COMPARE_OPTIONS, "--diff",
                                   os.path.join(artefacts, "diff-editor-%s.png" % name)],
                                  capture_output=True, text=True, check=False)
        print("  %s: %s" % (PAGES[page], compared.stdout.strip().replace("\n", "; ")))
        s.expect(compared.returncode == 0,
                 "the %s page differs from the Linux rendering" % PAGES[page])


CHECKS = {
    "interaction": INTERACTION_CHECKS,
    "screenshots": [("the editor's drawing reaches the screen", check_drawing_reaches_the_screen),
                    ("the three pages look as the Linux rendering does", check_pages_match_linux)],
}


# --- main ----------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["interaction", "screenshots"])
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--uidesc", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--artefacts", required=True)
    parser.add_argument("--linux-build", required=True)
    options = parser.parse_args()

    tools = os.path.join(options.linux_build, "tools", "testing")
    options.x11_grab = os.path.join(tools, "screen-check", "x11-grab")
    options.png_compare = os.path.join(tools, "screen-check", "png-compare")
    options.editor_render = os.path.join(tools, "editor-render", "editor-render")
    options.x11_resources = os.path.join(tools, "screen-check", "x11-resources")
    if not os.access(options.x11_resources, os.X_OK):
        options.x11_resources = None
    needed = [options.x11_grab] + (
        [options.png_compare, options.editor_render] if options.mode == "screenshots" else [])
    missing = [p for p in needed if not os.access(p, os.X_OK)]
    if missing:
        print("SKIP: build the Linux tree first (missing %s)" % ", ".join(missing))
        return SKIPPED

    os.makedirs(options.artefacts, exist_ok=True)
    layout = Layout(options.uidesc)
    with Xvfb() as xvfb, tempfile.TemporaryDirectory() as scratch:
        with EditorHost(options.wine_run, options.wine, options.prefix, options.host,
                        options.bundle, xvfb,
                        os.path.join(options.artefacts, "editor-host-%s.log" % options.mode)) as host:
            session = Session(options, xvfb, host, layout)
            session.opened = host.command("open")
            if session.opened.startswith("error no-view"):
                print("SKIP: the Windows module has no editor (createView returned null)")
                return SKIPPED
            if not session.opened.startswith("opened"):
                print("FAIL: the editor does not open: " + session.opened)
                return 1
            print(session.opened)
            failed = 0
            for name, check in CHECKS[options.mode]:
                session.failures = []
                try:
                    check(session, scratch)
                except Exception as error:  # a broken check fails; the others still run
                    session.failures.append("%s: %s" % (type(error).__name__, error))
                report(name, session.failures)
                failed += bool(session.failures)
            return 1 if failed else 0


def report(name, failures):
    print("%s: %s" % ("FAIL" if failures else "PASS", name))
    for failure in failures:
        print("    " + failure)


if __name__ == "__main__":
    sys.exit(main())
