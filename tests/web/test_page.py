#!/usr/bin/python3
"""The show's web page in a real headless Chromium, driven by WebDriver.

    test_page.py PAGE CAPTURE COMPOSE SOURCE_DIR

PAGE is build-web/quillmoss.html; CAPTURE and COMPOSE are the desktop
build's quillmoss-capture and compose (the frames to match, and short songs
for pages of their own, written by the same page writer as PAGE from the
same pieces). Times are measured from what the page reports (its state, the
show time of its last frame), never from guessed waits.
"""
import base64
import functools
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

PAGE, CAPTURE, COMPOSE, SOURCE = (os.path.abspath(p) for p in sys.argv[1:5])
ICON = os.path.join(os.path.dirname(CAPTURE), "quillmoss.png")
SHOW_JS = os.path.join(os.path.dirname(PAGE), "quillmoss.js")
WEB = os.path.join(SOURCE, "src", "shell", "web")
WIDTH, HEIGHT = 160, 128

# The canvas's pixels as grey indices, one character '0'..'3' a pixel. Read
# through a copy, since repeated reads of the page's own canvas make the
# browser suggest another kind of canvas in the console.
CANVAS_GREYS = """
const c = document.getElementById('screen');
const copy = document.createElement('canvas');
copy.width = c.width;
copy.height = c.height;
const g = copy.getContext('2d');
g.drawImage(c, 0, 0);
const d = g.getImageData(0, 0, c.width, c.height).data;
const grey = {255: '0', 192: '1', 128: '2', 0: '3'};
let s = '';
for (let i = 0; i < d.length; i += 4) {
    if (d[i] !== d[i + 1] || d[i] !== d[i + 2] || d[i + 3] !== 255 || !(d[i] in grey)) return 'bad ' + d.slice(i, i + 4);
    s += grey[d[i]];
}
return s;
"""

# Mean square of the page's sound output over the analyser's window.
OUTPUT_POWER = """
const a = window.quillmoss.analyser;
if (!a) return null;
const b = new Float32Array(a.fftSize);
a.getFloatTimeDomainData(b);
let s = 0;
for (const v of b) s += v * v;
return s / b.length;
"""


def chromium(scripts=True):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required", "--window-size=800,600"):
        options.add_argument(arg)
    options.add_argument("--user-data-dir=" + tempfile.mkdtemp(prefix="quillmoss-chromium-"))
    if not scripts:
        options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def capture_frame(ms, folder):
    out = os.path.join(folder, f"at{ms}")
    subprocess.run([CAPTURE, "--at", str(ms), "-o", out], check=True, cwd=folder, capture_output=True)
    with open(out + ".raw", "rb") as f:
        raw = f.read()
    return "".join(str(b & 3) for b in raw)


def make_page(soundtrack, out):
    """A page like PAGE with another soundtrack, by the same page writer."""
    subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "webpage", "make_page.py"),
                    os.path.join(WEB, "page.html"), SHOW_JS, os.path.join(WEB, "page.js"),
                    os.path.join(WEB, "output_worklet.js"), soundtrack, ICON, out], check=True)
    return out


def scene_rows():
    """(name, first ms, last ms) of each scene, from the capture tool's --scenes."""
    lines = subprocess.run([CAPTURE, "--scenes"], check=True, capture_output=True, text=True).stdout.split()
    names, starts = lines[0::2], [int(t) for t in lines[1::2]]
    show_end = 161070  # the end of the credits' text
    return [(n, s, (starts[i + 1] - 1) if i + 1 < len(starts) else show_end) for i, (n, s) in enumerate(zip(names, starts))]


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="quillmoss-web-")
        cls.driver = chromium()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        subprocess.run(["rm", "-rf", cls.tmp])

    def setUp(self):
        self.driver.get("about:blank")
        self.driver.get_log("browser")  # what came before this test

    def open(self, url):
        self.driver.get("about:blank")
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def state(self):
        return self.js("return document.body.dataset.state || null")

    def wait_until(self, script, seconds):
        """Polls the page until script returns something true; returns that (or the last falsy value)."""
        deadline = time.monotonic() + seconds
        while True:
            value = self.js(script)
            if value or time.monotonic() >= deadline:
                return value
            time.sleep(0.02)

    def wait_state(self, want, seconds):
        if not self.wait_until(f"return document.body.dataset.state === {want!r}", seconds):
            self.fail(f"state {self.state()!r}, not {want!r}, after {seconds} s; note: {self.note()!r}")
        return time.monotonic()

    def note(self):
        return self.js("const n = document.getElementById('note'); return n.hidden ? '' : n.textContent")

    def press(self, key):
        ActionChains(self.driver).send_keys(key).perform()

    def console(self):
        return [e for e in self.driver.get_log("browser")]

    def show_time(self):
        return self.js("return window.quillmoss.frameMs")

    def wait_show_time(self, ms, seconds):
        if not self.wait_until(f"return window.quillmoss.frameMs >= {ms}", seconds):
            self.fail(f"the show did not reach {ms} ms within {seconds} s (at {self.show_time()})")
        return self.show_time()

    # ------------------------------------------------------------ frames

    def test_frames_equal_the_capture_tools(self):
        times = []
        for _, first, last in scene_rows():
            times += [first, last]
        times += [-1, -5000, 1, 77777, 161071, 200000, -2147483648, 2147483647]
        self.assertGreaterEqual(len(times), 20)
        for ms in times:
            with self.subTest(ms=ms):
                self.open(f"file://{PAGE}#at={ms}")
                self.wait_state("ended", 10)
                got = self.js(CANVAS_GREYS)
                self.assertEqual(got, capture_frame(ms, self.tmp), f"the page's frame at {ms} ms differs")
                self.assertEqual(self.note(), "")
        self.assertEqual(self.console(), [])

    def test_bad_times_are_refused_as_the_capture_tool_refuses_them(self):
        # text after #at= | what the capture tool says of --at with it
        for text, says in (("abc", "(a whole number)"), ("+5", "(a whole number)"), ("", "(a whole number)"),
                           ("2147483648", "must be within"), ("-2147483649", "must be within")):
            with self.subTest(text=text):
                tool = subprocess.run([CAPTURE, "--at", text, "-o", os.path.join(self.tmp, "x")], capture_output=True,
                                      text=True)
                self.assertEqual(tool.returncode, 2)
                self.assertIn(says, tool.stderr)
                self.open(f"file://{PAGE}#at={text}")
                self.wait_state("ended", 10)
                self.assertIn(says, self.note())

    # ------------------------------------------------------------ a run

    def test_a_run_from_the_start_screen(self):
        self.open(f"file://{PAGE}")
        self.wait_state("start", 10)
        self.assertIn("click or press a key to start", self.js("return document.body.innerText"))
        self.assertIsNone(self.show_time(), "the show ran before the gesture")
        self.press("x")
        self.wait_state("playing", 2)

        first = self.js(CANVAS_GREYS)
        self.wait_show_time(2000, 5)
        self.assertNotEqual(self.js(CANVAS_GREYS), first, "the picture did not change over 2 s")

        # Sound and sync, sampled over 20 s of the show.
        power, sync = [], []
        flower_checked = False
        while self.show_time() < 20000:
            p = self.js(OUTPUT_POWER)
            if p is not None and self.show_time() < 5000:
                power.append(p)
            s = self.js("return window.quillmoss.syncMs()")
            if s is not None:
                sync.append(s)
            if 16000 <= self.show_time() and not flower_checked:
                # The flower tunnel (15340..30679 ms), frame for frame: the
                # canvas and the show time it was drawn for, read together.
                ms, greys = self.js("return [window.quillmoss.frameMs, (function () {" + CANVAS_GREYS + "})()]")
                self.assertTrue(15340 <= ms <= 30679, ms)
                self.assertEqual(greys, capture_frame(ms, self.tmp), f"the live frame at {ms} ms differs")
                flower_checked = True
            time.sleep(0.1)
        self.assertTrue(flower_checked)
        self.assertTrue(power, "no sound output was read")
        rms_db = 10 * __import__("math").log10(sum(power) / len(power))
        self.assertGreater(rms_db, -40, f"the first seconds are silent: {rms_db:.1f} dBFS")
        self.assertGreater(len(sync), 100)
        worst = max(sync, key=abs)
        self.assertLessEqual(abs(worst), 50, f"the song strayed {worst:.0f} ms from the clock")
        print(f"run: first 5 s at {rms_db:.1f} dBFS RMS; song minus clock {min(sync):.0f}..{max(sync):.0f} ms "
              f"over {len(sync)} readings", file=sys.stderr)

        pressed = time.monotonic()
        self.press("m")
        took = self.wait_state("ended", 3) - pressed
        self.assertLess(took, 1.0, f"'m' took {took:.2f} s")
        self.assertEqual(self.note(), "")
        self.assertEqual(self.console(), [], "messages in the console on a normal run")

    def test_comma_ends_the_show(self):
        self.open(f"file://{PAGE}")
        self.wait_state("start", 10)
        self.driver.find_element("tag name", "body").click()
        self.wait_state("playing", 2)
        self.wait_show_time(500, 5)
        pressed = time.monotonic()
        self.press(",")
        self.assertLess(self.wait_state("ended", 3) - pressed, 1.0)

    def test_a_hidden_tab_comes_back_in_step(self):
        self.open(f"file://{PAGE}")
        self.wait_state("start", 10)
        self.press("x")
        self.wait_state("playing", 2)
        self.wait_show_time(1000, 5)
        # Hidden (the window minimised) for 3 s of the page's own clock.
        self.driver.minimize_window()
        self.assertEqual(self.js("return document.visibilityState"), "hidden")
        hidden_at = self.js("return performance.now()")
        while self.js("return performance.now()") - hidden_at < 3000:
            time.sleep(0.05)
        self.driver.maximize_window()
        self.assertEqual(self.js("return document.visibilityState"), "visible")
        frames = self.js("return window.quillmoss.frames")
        self.wait_until(f"return window.quillmoss.frames >= {frames + 2}", 5)
        ms, clock = self.js("return [window.quillmoss.frameMs, performance.now() - window.quillmoss.clockZero]")
        self.assertLess(abs(clock - ms), 100, f"back from hiding, the frame is at {ms} ms with the clock at {clock:.0f}")
        sync = self.js("return window.quillmoss.syncMs()")
        self.assertLessEqual(abs(sync), 50, f"back from hiding, the song is {sync:.0f} ms from the clock")
        self.press("m")
        self.wait_state("ended", 3)

    def test_a_short_song_ends_the_show(self):
        song = os.path.join(self.tmp, "short.mod")
        subprocess.run([COMPOSE, "--patterns", "2", song], check=True, capture_output=True)
        page = make_page(song, os.path.join(self.tmp, "short.html"))
        self.open(f"file://{page}")
        self.wait_state("start", 10)
        self.press(" ")
        started = self.wait_state("playing", 2)
        ended = self.wait_state("ended", 25)
        self.assertTrue(15.0 <= ended - started <= 17.5, f"the show ended {ended - started:.2f} s after the start")
        self.assertIn("The end", self.js("return document.body.innerText"))

    def test_a_missing_soundtrack_gives_a_silent_show_with_a_note(self):
        empty = os.path.join(self.tmp, "empty.mod")
        open(empty, "wb").close()
        page = make_page(empty, os.path.join(self.tmp, "silent.html"))
        self.open(f"file://{page}")
        self.wait_state("start", 10)
        self.press("x")
        self.wait_state("playing", 2)
        self.wait_show_time(1000, 5)
        self.assertIn("No music: the soundtrack could not be loaded", self.note())
        self.assertFalse(self.js("return !!window.quillmoss.analyser"))
        self.press("m")
        self.wait_state("ended", 3)

    def test_served_by_a_web_server(self):
        folder = os.path.dirname(PAGE)
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
        handler.log_message = lambda *a: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            self.open(f"http://127.0.0.1:{server.server_address[1]}/{os.path.basename(PAGE)}")
            self.wait_state("start", 10)
            self.press("x")
            self.wait_state("playing", 2)
            self.wait_show_time(1500, 5)
            self.assertTrue(self.js("return !!window.quillmoss.analyser"), "no sound over http: " + self.note())
            self.press("m")
            self.wait_state("ended", 3)
            self.assertEqual(self.console(), [])
        finally:
            server.shutdown()

    # ------------------------------------------------------------ the picture on the page

    def test_whole_number_scales_centred(self):
        # viewport | scale: the largest whole number that fits
        for width, height, scale in ((320, 256, 2), (320, 240, 1), (1920, 1080, 8), (800, 600, 4), (100, 80, 1)):
            with self.subTest(viewport=(width, height)):
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                            {"width": width, "height": height, "deviceScaleFactor": 1,
                                             "mobile": False})
                self.open(f"file://{PAGE}#at=20000")
                self.wait_state("ended", 10)
                box = self.js("const r = document.getElementById('screen').getBoundingClientRect();"
                              "return [r.left, r.top, r.width, r.height, innerWidth, innerHeight,"
                              " getComputedStyle(document.getElementById('screen')).imageRendering]")
                left, top, w, h, vw, vh, rendering = box
                self.assertEqual((vw, vh), (width, height))
                self.assertEqual((w, h), (WIDTH * scale, HEIGHT * scale))
                if w <= vw and h <= vh:
                    self.assertEqual((left, top), ((vw - w) / 2, (vh - h) / 2), "not centred")
                self.assertEqual(rendering, "pixelated")
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        # Refitted when the window changes.
        self.open(f"file://{PAGE}#at=20000")
        self.wait_state("ended", 10)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 500, "height": 400, "deviceScaleFactor": 1, "mobile": False})
        self.assertEqual(self.wait_until("const s = document.getElementById('screen').dataset.scale;"
                                         "return s === '3' && s", 5), "3")
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_fullscreen_on_f(self):
        self.open(f"file://{PAGE}")
        self.wait_state("start", 10)
        self.press("x")
        self.wait_state("playing", 2)
        self.press("f")
        self.assertTrue(self.wait_until("return !!document.fullscreenElement", 3), "'f' did not go fullscreen")
        self.press("f")
        self.assertTrue(self.wait_until("return !document.fullscreenElement", 3), "'f' did not leave fullscreen")
        self.press("m")
        self.wait_state("ended", 3)

    def test_a_browser_without_webassembly_gets_a_message(self):
        added = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": "delete window.WebAssembly;"})
        try:
            self.open(f"file://{PAGE}")
            self.assertTrue(self.wait_until("return document.body.innerText.includes('cannot run WebAssembly')", 5),
                            self.js("return document.body.innerText"))
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})


class ScriptsOff(unittest.TestCase):
    def test_a_browser_with_scripts_off_gets_a_message(self):
        driver = chromium(scripts=False)
        try:
            driver.get(f"file://{PAGE}")
            text = driver.find_element("tag name", "body").text
            self.assertIn("allow scripts", text)
        finally:
            driver.quit()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
