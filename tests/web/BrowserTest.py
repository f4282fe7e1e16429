"""The page in headless Chromium, driven through Selenium with real input
events: clicks, keys, the clipboard, links. Pictures are compared pixel for
pixel with the desktop program's own exports (tintwheel --export-png),
decoded with Pillow: the page must show exactly what the desktop paints.

    python3 BrowserTest.py SITE_DIR TINTWHEEL PATTERN_DIR [unittest arguments]
"""
import base64
import gzip
import io
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.select import Select

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import serve  # noqa: E402  the page's own server

SITE, TINTWHEEL, PATTERNS = sys.argv[1:4]
del sys.argv[1:4]

# Only for a hang: generous on a busy two-core machine.
WAIT_SECONDS = 60
CELL = 5


def chromium_options(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=900,700", "--force-device-scale-factor=1", "--user-data-dir=" + profile):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return options


def start_browser():
    """A served site and a browser with a fresh profile, for every test of the file."""
    global server, driver, base_url, profile
    server = serve.make_server(SITE, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base_url = f"http://127.0.0.1:{server.server_address[1]}/"
    profile = tempfile.TemporaryDirectory()
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=chromium_options(profile.name))
    driver.set_script_timeout(WAIT_SECONDS)
    driver.set_page_load_timeout(WAIT_SECONDS)


def stop_browser():
    driver.quit()
    server.shutdown()
    profile.cleanup()


GLIDER_FILE = os.path.join(PATTERNS, "glider.rle")


def glider_rle():
    with open(GLIDER_FILE, encoding="utf-8") as file:
        return file.read()


def desktop_picture(extra, generation, tail):
    """The desktop's PNG of a board as RGB bytes, 500 x 500."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "board.png")
        subprocess.run([TINTWHEEL, "--export-png", out, "--generation", str(generation), "--tail", str(tail), *extra],
                       check=True, env={**os.environ, "QT_QPA_PLATFORM": "offscreen"}, timeout=WAIT_SECONDS)
        with Image.open(out) as image:
            return image.convert("RGB").tobytes()


class PageTest(unittest.TestCase):
    def open(self, query):
        """Loads the page with query and waits until it shows its board."""
        driver.get_log("browser")  # what earlier pages said is theirs
        driver.get(base_url + ("?" + query if query else ""))
        self.wait_for("window.tintwheel !== undefined && !window.tintwheel.busy")
        # One more frame, so the newest generation is on the canvas.
        self.frames()

    def wait_for(self, condition):
        deadline = time.monotonic() + WAIT_SECONDS
        while not driver.execute_script("return " + condition):
            if time.monotonic() > deadline:
                self.fail("the page never got to: " + condition)
            time.sleep(0.05)

    def js(self, expression):
        return driver.execute_script("return " + expression)

    def canvas_rgb(self):
        """The board canvas's pixels as RGB bytes, read back from the canvas itself
        once the newest generation is painted."""
        self.frames()
        data = driver.execute_script("return document.getElementById('board').toDataURL('image/png')")
        with Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))) as image:
            return image.convert("RGB").tobytes()

    def cell_colour(self, x, y):
        """The colour of the middle pixel of cell (x, y), once the newest generation is painted:
        the page paints once a frame, so a change the core has made may not be on the canvas yet."""
        self.frames()
        return tuple(self.js(f"Array.from(document.getElementById('board').getContext('2d')"
                             f".getImageData({x * CELL + 2}, {y * CELL + 2}, 1, 1).data).slice(0, 3)"))

    def shown_rule(self):
        return self.js("document.getElementById('rule-shown').textContent")

    def catch_downloads(self):
        """Downloads are caught as the page hands them to the browser, into window.downloaded by name."""
        driver.execute_script("""
            window.downloaded = {};
            HTMLAnchorElement.prototype.click = function () {
              const name = this.download;
              fetch(this.href).then((r) => r.arrayBuffer()).then((bytes) => {
                window.downloaded[name] = Array.from(new Uint8Array(bytes));
              });
            };""")

    def message(self):
        return self.js("document.getElementById('message').hidden ? '' : document.getElementById('message').textContent")

    def console_errors(self):
        return [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]

    def click_cell(self, x, y, button=MouseButton.LEFT):
        """A real press and release on the middle of board cell (x, y)."""
        board = driver.find_element(By.ID, "board")
        # Offsets count from the element's centre.
        dx, dy = x * CELL + 2 - 250, y * CELL + 2 - 250
        actions = ActionBuilder(driver)
        actions.pointer_action.move_to(board, dx, dy).pointer_down(button).pointer_up(button)
        actions.perform()

    def focus_page(self):
        """Keys to the page, not to a control: a click on the population figure."""
        driver.find_element(By.ID, "population").click()

    def frames(self):
        """Two display frames, so the newest generation is on the canvas."""
        driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")

    def chord(self, *keys):
        """Modifiers held down around the last key, as a person types Ctrl+Z."""
        actions = ActionChains(driver)
        for key in keys[:-1]:
            actions.key_down(key)
        actions.send_keys(keys[-1])
        for key in reversed(keys[:-1]):
            actions.key_up(key)
        actions.perform()

    def press(self, keys):
        ActionChains(driver).send_keys(keys).perform()

    def assertLinkMatchesDesktop(self, name, start, generation, tail, link_rule=None, desktop_rule=None):
        """A link with the board start (a pattern's text, or the seed of the page's soup, handed
        to the desktop as a pattern), run to generation, shows what the desktop exports."""
        with tempfile.TemporaryDirectory() as folder:
            if isinstance(start, int):
                self.open(f"seed={start}&tail={tail}&paused")
                start = self.js("tintwheel.api.copyRle()")
                self.assertGreater(self.js("tintwheel.api.population()"), 4000)
            pattern = os.path.join(folder, "start.rle")
            with open(pattern, "w", encoding="utf-8") as file:
                file.write(start)
            rule = f"rule={urllib.parse.quote(link_rule, safe='')}&" if link_rule else ""
            self.open(f"{rule}rle={urllib.parse.quote(start)}&gen={generation}&tail={tail}&paused")
            self.assertEqual(self.message(), "")
            self.assertEqual(self.js("tintwheel.api.generation()"), generation)
            extra = [pattern]
            if desktop_rule:
                self.assertIn(desktop_rule, self.shown_rule())
                extra = ["--rule", desktop_rule, pattern]
            self.assertSamePicture(self.canvas_rgb(), desktop_picture(extra, generation, tail), name)

    def assertSamePicture(self, page, desktop, what):
        self.assertEqual(len(page), len(desktop), what)
        if page != desktop:
            first = next(i for i in range(len(page)) if page[i] != desktop[i]) // 3
            self.fail(f"{what}: pixel ({first % 500}, {first // 500}) differs from the desktop's "
                      f"{tuple(desktop[first * 3:first * 3 + 3])} vs page {tuple(page[first * 3:first * 3 + 3])}")


class LoadingTest(PageTest):
    def test_loads_with_no_console_error(self):
        self.open("seed=5&paused")
        self.assertEqual(self.console_errors(), [])
        self.assertEqual(self.message(), "")
        names = self.js("Array.from(document.getElementById('creature').options).map(o => o.text)")
        self.assertEqual(names, ["NW Glider", "NE Glider", "SE Glider", "SW Glider", "Rabbits", "Chemist",
                                 "R-Pentomino", "Period 6 Star", "Blinker Ship", "Pulsar Puffer Train",
                                 "187 Spacefiller"])
        # The board's canvas keeps its 500 x 500 pixels and shows them unsmoothed.
        self.assertEqual(self.js("[board.width, board.height, getComputedStyle(board).imageRendering]"),
                         [500, 500, "pixelated"])

    def test_starts_stopped_unless_the_link_says_run(self):
        # query, whether the board runs, the generation it stands at (or at least, when it runs)
        cases = [
            ("", False, 0),
            ("seed=5", False, 0),
            ("seed=5&paused", False, 0),
            ("seed=5&gen=30", False, 30),
            ("seed=5&run", True, 10),
            ("seed=5&gen=30&run", True, 40),
            ("seed=5&run&paused", False, 0),
        ]
        for query, runs, generation in cases:
            with self.subTest(query):
                self.open(query)
                if runs:
                    self.wait_for(f"tintwheel.api.generation() > {generation}")
                else:
                    driver.execute_async_script("setTimeout(arguments[0], 300)")
                    self.assertEqual(self.js("tintwheel.api.generation()"), generation)
                self.assertEqual(self.js("tintwheel.running"), runs)
                self.assertEqual(self.message(), "")

    def test_the_link_button_says_run_only_while_running(self):
        for running in (False, True):
            with self.subTest(running=running):
                self.open("seed=5" + ("&run" if running else ""))
                driver.find_element(By.ID, "link").click()
                link = driver.find_element(By.ID, "link-text").get_attribute("value")
                self.assertEqual("run" in urllib.parse.parse_qs(urllib.parse.urlsplit(link).query,
                                                                keep_blank_values=True), running)
                self.open(urllib.parse.urlsplit(link).query)
                self.assertEqual(self.js("tintwheel.running"), running)


class ControlsTest(PageTest):
    def test_run_step_and_stop_buttons(self):
        self.open("seed=11&paused")
        self.assertEqual(self.js("tintwheel.api.generation()"), 0)
        start = self.canvas_rgb()
        driver.find_element(By.ID, "run").click()
        self.wait_for("tintwheel.api.generation() > 200")
        driver.find_element(By.ID, "stop").click()
        stopped = self.js("tintwheel.api.generation()")
        driver.execute_async_script("setTimeout(arguments[0], 300)")
        self.assertEqual(self.js("tintwheel.api.generation()"), stopped)
        driver.find_element(By.ID, "step").click()
        self.assertEqual(self.js("tintwheel.api.generation()"), stopped + 1)
        self.frames()
        self.assertEqual(driver.find_element(By.ID, "generation").get_attribute("value").strip(), str(stopped + 1))
        # The run started at generation 0, so Beginning World brings back that board.
        driver.find_element(By.ID, "beginning").click()
        self.assertEqual(self.js("tintwheel.api.generation()"), 0)
        self.assertSamePicture(self.canvas_rgb(), start, "Beginning World")

    def test_stop_when_settled(self):
        # Where the desktop's --identify sees the same soup's cycle close.
        answer = subprocess.run([TINTWHEEL, "--identify", "--seed", "2026"], check=True, capture_output=True,
                                text=True, timeout=WAIT_SECONDS).stdout.split()
        self.assertEqual(answer[0], "settled")
        start, period = int(answer[1]), int(answer[3])
        self.open("seed=2026&paused")
        self.focus_page()
        self.press("w")
        self.frames()
        self.assertEqual(driver.find_element(By.ID, "settled").text, "stops when settled")
        driver.find_element(By.ID, "run").click()
        self.wait_for("tintwheel.api.generation() > 0 && !tintwheel.running")
        self.assertEqual(self.js("tintwheel.api.generation()"), start + period)
        self.frames()
        words = f"settled at {start:,} · period {period}".replace(",", "\u2009")
        self.assertEqual(self.js("document.getElementById('settled').textContent"), words)
        # Run on long past the cycle's end: the graph keeps showing the way
        # there, generations 0 .. G + P, as it did when the cycle closed.
        settled_graph = self.js("tintwheel.graph()")
        self.press("w")
        driver.find_element(By.ID, "run").click()
        self.wait_for(f"tintwheel.api.generation() > {10 * (start + period) + 20000}")
        driver.find_element(By.ID, "stop").click()
        self.frames()
        self.assertEqual(self.js("tintwheel.graph()"), settled_graph)

    def test_a_spaceship_is_named_early_and_a_go_to_that_settles_says_why(self):
        """The window's and --identify's words: a glider named at its fourth step, a copperhead at its
        tenth; with W on, a go-to far ahead stops where the board repeats and says why."""
        copperhead = "x = 8, y = 12\nb2o2b2o$3b2o$3b2o$obo2bobo$o6bo2$o6bo$b2o2b2o$2b4o2$3b2o$3b2o!\n"
        cases = (
            ("glider", glider_rle(), 4, 400, "c/4 diagonal, period 4, moves 1,1; the board repeats every 400"),
            ("copperhead", copperhead, 10, 1000,
             "c/10 orthogonal, period 10, moves 0,-1; the board repeats every 1\u2009000"),
        )
        for name, pattern, own, board, words in cases:
            with self.subTest(name):
                self.open("rle=" + urllib.parse.quote(pattern) + "&paused")
                self.focus_page()
                self.press("s" * (own - 1))
                self.frames()
                self.assertEqual(self.js("document.getElementById('settled').textContent"), "")
                self.press("s")
                self.frames()
                said = "settled at 0 \u00b7 " + words
                self.assertEqual(self.js("document.getElementById('settled').textContent"), said)
                self.press("w")
                counter = driver.find_element(By.ID, "generation")
                counter.click()
                self.chord(Keys.CONTROL, "a")
                self.press("5000" + Keys.ENTER)
                self.wait_for("tintwheel.api.generation() > 0 && !tintwheel.running")
                self.assertEqual(self.js("tintwheel.api.generation()"), board)
                self.assertEqual(self.message(), said + ": stopped before generation 5\u2009000")

    def test_tail_colours_and_calm_mode_by_keys(self):
        """C goes round the tail colours, each pixel for pixel the desktop's --colours export; K turns calm mode on:
        at Fast the board's picture then changes at most three times a second, where plain it changes at every
        frame."""
        self.open("seed=7&paused")
        self.focus_page()
        self.press("s" * 30)
        for place, colours in enumerate(("cividis", "greys", "fire", "ice", "rainbow"), start=1):
            self.press("c")
            self.assertSamePicture(self.canvas_rgb(),
                                   desktop_picture(["--seed", "7", "--colours", colours], 30, 50), colours)
            self.assertEqual(self.js("document.getElementById('colours').value"), str(place % 5))
        changes = """const done = arguments[0];
            const board = document.getElementById('board').getContext('2d');
            let last = null, changes = 0;
            const start = performance.now();
            function look() {
              const d = board.getImageData(0, 0, 500, 500).data;
              let h = 0;
              for (let i = 0; i < d.length; i += 4) h = (Math.imul(h, 31) + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) | 0;
              if (last !== null && h !== last) changes++;
              last = h;
              if (performance.now() - start < 2000) requestAnimationFrame(look); else done(changes);
            }
            requestAnimationFrame(look);"""
        # Seeds never settles: every picture at Fast differs from the last.
        self.open("seed=7&rule=B2%2FS&paused")
        self.focus_page()
        self.press(Keys.ENTER)
        plain = driver.execute_async_script(changes)
        self.press("k")
        self.assertTrue(self.js("document.getElementById('calm').checked"))
        calm = driver.execute_async_script(changes)
        # Pictures a third of a second apart at the soonest: six in two seconds at most.
        self.assertGreater(plain, 12)
        self.assertLessEqual(calm, 6)
        self.assertGreater(calm, 0)
        # A link asks for both; in calm mode it does not start running by itself.
        self.open("seed=7&colours=fire&calm&run")
        self.assertTrue(self.js("document.getElementById('calm').checked"))
        self.assertEqual(self.js("document.getElementById('colours').value"), "3")
        self.assertFalse(self.js("tintwheel.running"))
        self.assertSamePicture(self.canvas_rgb(), desktop_picture(["--seed", "7", "--colours", "fire"], 0, 50), "link")

    def test_left_click_toggles_and_other_buttons_stamp(self):
        self.open("seed=1&paused")
        driver.find_element(By.ID, "dead").click()
        self.assertEqual(self.js("tintwheel.api.population()"), 0)
        self.click_cell(10, 20)
        self.wait_for("tintwheel.api.population() === 1")
        self.assertEqual(self.cell_colour(10, 20), (255, 255, 255))
        # L marks live cells with a grey centre, and takes the marks away again.
        self.focus_page()
        self.press("l")
        self.assertEqual(self.cell_colour(10, 20), (128, 128, 128))
        self.press("l")
        self.assertEqual(self.cell_colour(10, 20), (255, 255, 255))
        self.click_cell(10, 20)
        self.wait_for("tintwheel.api.population() === 0")
        self.assertEqual(self.cell_colour(10, 20), (0, 0, 0))

        # The right button stamps the chosen creature with its top-left on the cell.
        self.click_cell(40, 50, MouseButton.RIGHT)
        self.wait_for("tintwheel.api.population() === 5")
        nw_glider = ["OOO", "O..", ".O."]
        for j, row in enumerate(nw_glider):
            for i, cell in enumerate(row):
                expected = (255, 255, 255) if cell == "O" else (0, 0, 0)
                self.assertEqual(self.cell_colour(40 + i, 50 + j), expected, (i, j))
        # The middle button, with Rabbits chosen from the list.
        driver.find_element(By.CSS_SELECTOR, "#creature option[value='4']").click()
        self.click_cell(70, 10, MouseButton.MIDDLE)
        self.wait_for("tintwheel.api.population() === 14")
        self.assertEqual(self.cell_colour(70, 10), (255, 255, 255))
        self.assertEqual(self.cell_colour(72, 10), (0, 0, 0))
        # A creature that does not fit is not stamped.
        self.click_cell(99, 99, MouseButton.RIGHT)
        self.frames()
        self.assertEqual(self.js("tintwheel.api.population()"), 14)

    def test_keys(self):
        self.open("seed=3&paused")
        self.focus_page()
        self.press("s")
        self.assertEqual(self.js("tintwheel.api.generation()"), 1)
        self.press("d")
        self.assertEqual(self.js("tintwheel.api.population()"), 0)
        self.press("r")
        self.assertGreater(self.js("tintwheel.api.population()"), 4000)
        self.press("]")
        self.assertEqual(self.js("tintwheel.api.tail()"), 51)
        self.press("[[")
        self.assertEqual(self.js("tintwheel.api.tail()"), 49)
        self.press("-")
        self.assertEqual(driver.find_element(By.ID, "speed").get_attribute("value"), "10")
        self.press("+")
        self.assertEqual(driver.find_element(By.ID, "speed").get_attribute("value"), "0")
        self.press(" ")
        self.assertTrue(self.js("tintwheel.running"))
        self.press(Keys.RETURN)
        self.assertFalse(self.js("tintwheel.running"))
        # Keys do what they say even when a button has the focus.
        driver.find_element(By.ID, "run").click()
        self.press(" ")
        self.assertFalse(self.js("tintwheel.running"))
        driver.find_element(By.ID, "step").click()
        generation = self.js("tintwheel.api.generation()")
        self.press(Keys.RETURN)
        self.assertTrue(self.js("tintwheel.running"))
        self.press("s")
        self.assertEqual(self.js("tintwheel.running"), False)
        self.assertGreater(self.js("tintwheel.api.generation()"), generation)

    def test_keys_come_back_to_the_board(self):
        """After a pick from the creature list, Enter or Escape in the rule field and a click on the
        board, the board's keys work again, as in the window."""
        self.open("seed=3&paused")
        # A pick from the list, then S steps (and does not choose "SE Glider").
        chooser = driver.find_element(By.ID, "creature")
        chooser.click()
        driver.find_element(By.CSS_SELECTOR, "#creature option[value='4']").click()
        self.press("s")
        self.assertEqual(self.js("tintwheel.api.generation()"), 1)
        self.assertEqual(Select(chooser).first_selected_option.text, "Rabbits")
        # Enter in the rule field runs the rule and gives the keys back: R makes a random board.
        driver.find_element(By.ID, "dead").click()
        field = driver.find_element(By.ID, "rule-text")
        field.click()
        self.press("B36/S23" + Keys.ENTER)
        # The strip shows the rule with the page's next frame.
        self.wait_for("document.getElementById('rule-shown').textContent.includes('HighLife')")
        self.press("r")
        self.assertGreater(self.js("tintwheel.api.population()"), 4000)
        self.assertEqual(field.get_attribute("value"), "")
        # Escape in the rule field.
        field.click()
        self.press("x" + Keys.ESCAPE)
        self.press("d")
        self.assertEqual(self.js("tintwheel.api.population()"), 0)
        # A click on the board, from the rule field and from the counter.
        for control in ("rule-text", "generation"):
            driver.find_element(By.ID, control).click()
            self.click_cell(30, 30)
            self.wait_for("tintwheel.api.population() === 1")
            self.press("r")
            self.assertGreater(self.js("tintwheel.api.population()"), 4000, control)
            self.press("d")
            self.assertEqual(self.js("tintwheel.api.population()"), 0, control)

    def test_the_counter_goes_to_a_generation(self):
        """N and Enter in the counter run the board to generation N at Fast, as one action; a glider
        moves one cell down and right every four generations."""
        self.open("seed=3&paused")
        driver.find_element(By.ID, "dead").click()
        # A slow speed: going to a generation is at Fast all the same.
        self.focus_page()
        self.press("-----")
        glider = [(11, 10), (12, 11), (10, 12), (11, 12), (12, 12)]
        for x, y in glider:
            self.click_cell(x, y)
        self.wait_for("tintwheel.api.population() === 5")
        counter = driver.find_element(By.ID, "generation")
        counter.click()
        self.chord(Keys.CONTROL, "a")
        self.press("200" + Keys.ENTER)
        self.wait_for("tintwheel.api.generation() === 200 && !tintwheel.running")
        self.frames()
        self.assertEqual(counter.get_attribute("value"), "200")
        for x, y in glider:
            self.assertEqual(self.cell_colour(x + 50, y + 50), (255, 255, 255), (x, y))
            self.assertNotEqual(self.cell_colour(x, y), (255, 255, 255), (x, y))
        # The keys are the board's: one Ctrl+Z takes the whole way back.
        self.chord(Keys.CONTROL, "z")
        self.assertEqual(self.js("tintwheel.api.generation()"), 0)
        for x, y in glider:
            self.assertEqual(self.cell_colour(x, y), (255, 255, 255), (x, y))
        # Behind the board or no generation: a message, and nothing moves.
        self.press("s")
        for typed, says in (("0", "Undo"), ("many", "not a generation"), ("-5", "not a generation")):
            counter.click()
            self.chord(Keys.CONTROL, "a")
            self.press(typed + Keys.ENTER)
            self.assertIn(says, self.message())
            self.assertEqual(self.js("tintwheel.api.generation()"), 1)
            self.assertFalse(self.js("tintwheel.running"))
        # Escape ends a run to a far generation where it is.
        counter.click()
        self.chord(Keys.CONTROL, "a")
        self.press("9000000" + Keys.ENTER)
        self.wait_for("tintwheel.api.generation() > 1")
        self.press(Keys.ESCAPE)
        self.wait_for("!tintwheel.running")
        stopped = self.js("tintwheel.api.generation()")
        self.assertLess(stopped, 9000000)
        self.frames()
        self.assertEqual(counter.get_attribute("value"), str(stopped))

    def test_undo_and_redo(self):
        self.open("seed=6&paused")
        start = self.canvas_rgb()
        population = self.js("tintwheel.api.population()")
        self.focus_page()
        # Nothing to undo on a fresh page: its first board is where history starts.
        self.chord(Keys.CONTROL, "z")
        self.assertEqual(self.canvas_rgb(), start)
        driver.find_element(By.ID, "dead").click()
        self.click_cell(30, 30)
        self.click_cell(31, 30)
        self.wait_for("tintwheel.api.population() === 2")
        self.focus_page()
        self.chord(Keys.CONTROL, "z")
        self.assertEqual(self.js("tintwheel.api.population()"), 1)
        self.chord(Keys.CONTROL, "z")
        self.assertEqual(self.js("tintwheel.api.population()"), 0)
        self.chord(Keys.CONTROL, "z")
        self.assertEqual(self.js("tintwheel.api.population()"), population)
        self.chord(Keys.CONTROL, "y")
        self.assertEqual(self.js("tintwheel.api.population()"), 0)
        self.chord(Keys.CONTROL, Keys.SHIFT, "z")
        self.assertEqual(self.js("tintwheel.api.population()"), 1)
        # A whole run is one step back, to the board it started from.
        driver.find_element(By.ID, "run").click()
        self.wait_for("tintwheel.api.generation() > 100")
        self.focus_page()
        self.chord(Keys.CONTROL, "z")
        self.assertFalse(self.js("tintwheel.running"))
        self.assertEqual(self.js("[tintwheel.api.generation(), tintwheel.api.population()]"), [0, 1])
        # A tail change is undone with the slider.
        self.press("]")
        self.assertEqual(self.js("tintwheel.api.tail()"), 51)
        self.chord(Keys.CONTROL, "z")
        self.assertEqual(driver.find_element(By.ID, "tail").get_attribute("value"), "50")

    def test_graph_follows_the_generations_and_undo(self):
        self.open("seed=9&paused")
        driver.find_element(By.ID, "dead").click()
        # Three cells of a block: the fourth is born, and the block stays.
        for x, y in ((40, 40), (41, 40), (40, 41)):
            self.click_cell(x, y)
        self.focus_page()
        self.press("s")
        self.press("s")
        # [lowest, highest] of each generation since Dead: the edits replace generation 0's.
        self.assertEqual(self.js("tintwheel.graph()"), {"columns": [[3, 3], [4, 4], [4, 4]], "largest": 4})
        self.chord(Keys.CONTROL, "z")
        self.assertEqual(self.js("tintwheel.graph().columns"), [[3, 3], [4, 4]])
        # The largest value is written in the graph's top fifth, which the columns never reach.
        self.frames()
        lit = self.js("Array.from(document.getElementById('graph').getContext('2d')"
                      ".getImageData(0, 0, 40, 11).data).filter((v, i) => i % 4 !== 3 && v > 128).length")
        self.assertGreater(lit, 0)
        # Undoing Dead brings back the soup's own record.
        for _ in range(5):
            self.chord(Keys.CONTROL, "z")
        self.assertEqual(self.js("tintwheel.graph().columns"), [[self.js("tintwheel.api.population()")] * 2])

    def test_embed_shows_only_the_board_and_play(self):
        self.open("embed&seed=8&paused")
        self.assertFalse(driver.find_element(By.ID, "run").is_displayed())
        play = driver.find_element(By.ID, "play")
        self.assertTrue(play.is_displayed())
        play.click()
        self.wait_for("tintwheel.api.generation() > 5")
        play.click()
        self.assertFalse(self.js("tintwheel.running"))


class CommandsTest(PageTest):
    """The page's keys and tooltips come from the core's command table, read here from its text."""

    def table(self):
        commands = {}
        for line in self.js("tintwheel.api.commands()").splitlines():
            command, shown, keys, does, roles = line.split("\t")
            commands[command] = {"shown": shown, "keys": keys.split("; ") if keys else [], "does": does,
                                 "roles": roles.split(", ") if roles else []}
        return commands

    @staticmethod
    def typed(portable):
        """A portable key text ("Ctrl+Shift+Z", "S", "Space") as Selenium keys."""
        *modifiers, key = portable.split("+") if portable not in ("+", "Num++") else [portable]
        named = {"Space": " ", "Return": Keys.RETURN, "Enter": Keys.ENTER, "Esc": Keys.ESCAPE}
        key = named.get(key, key.lower())
        return [{"Ctrl": Keys.CONTROL, "Shift": Keys.SHIFT, "Alt": Keys.ALT}[m] for m in modifiers] + [key]

    def test_keys_from_the_table_work(self):
        self.open("seed=3&paused")
        table = self.table()
        self.assertNotIn("save", table)   # the page has no save
        self.focus_page()
        self.chord(*self.typed(table["step"]["keys"][0]))
        self.assertEqual(self.js("tintwheel.api.generation()"), 1)
        for key in table["undo"]["keys"]:
            self.chord(*self.typed(key))
        self.assertEqual(self.js("tintwheel.api.generation()"), 0)
        for key in table["redo"]["keys"]:
            self.chord(*self.typed(key))
            self.assertEqual(self.js("tintwheel.api.generation()"), 1)
            self.chord(Keys.CONTROL, "z")

    def test_tooltips_come_from_the_table(self):
        self.open("seed=3&paused")
        elements = {"rule": "rule-shown"}
        named = 0
        for command in self.table().values():
            line = command["does"] + (" (" + command["shown"] + ")" if command["shown"] else "")
            for role in command["roles"]:
                title = driver.find_element(By.ID, elements.get(role, role)).get_attribute("title")
                self.assertIn(line, title.split("\n"), role)
                named += 1
        self.assertGreater(named, 15)
        # The window's words.
        self.assertEqual(driver.find_element(By.ID, "step").get_attribute("title"), "Step one generation (S)")
        # The page's own file holds no tooltip of its own.
        with open(os.path.join(SITE, "index.html"), encoding="utf-8") as page:
            self.assertNotIn(" title=", page.read())

    def test_key_list_and_downloads(self):
        """F1 or ? lists the page's commands from the table; PNG is the desktop's picture of the
        board, RLE file its live cells."""
        self.open("seed=12&paused")
        table = self.js("tintwheel.table()")
        for key in (Keys.F1, "?"):
            self.focus_page()
            self.press(key)
            self.assertTrue(self.js("document.getElementById('keys').open"), key)
            rows = self.js("Array.from(document.querySelectorAll('#keys-table tr'))"
                           ".map((row) => Array.from(row.cells).map((cell) => cell.textContent))")
            self.assertEqual(rows, [[command["shown"], command["does"]] for command in table])
            self.assertIn(["Space, Return", "Run, or Stop when running"], rows)
            self.press(Keys.ESCAPE)
            self.assertFalse(self.js("document.getElementById('keys').open"))
        self.catch_downloads()
        driver.find_element(By.ID, "download-rle").click()
        driver.find_element(By.ID, "picture").click()
        self.wait_for("window.downloaded['tintwheel.png'] && window.downloaded['tintwheel.rle']")
        rle = bytes(self.js("window.downloaded['tintwheel.rle']")).decode("utf-8")
        self.assertEqual(rle, self.js("tintwheel.api.copyRle()"))
        with tempfile.TemporaryDirectory() as folder:
            pattern = os.path.join(folder, "board.rle")
            with open(pattern, "w", encoding="utf-8") as file:
                file.write(rle)
            png = bytes(self.js("window.downloaded['tintwheel.png']"))
            with Image.open(io.BytesIO(png)) as image:
                self.assertEqual(image.size, (500, 500))
                self.assertSamePicture(image.convert("RGB").tobytes(), desktop_picture([pattern], 0, 50),
                                       "downloaded picture")

    def test_world_download_opens_in_the_window_and_the_page(self):
        """World file: 100 lines, one a column, each value followed by a space, CRLF, and at a tail
        other than 50 a line naming the rule and tail; the desktop program opens it to the same
        picture as the board it was made from, and so does the page, and at the start tail its live
        cells come back live."""
        seed, generation, tail = 21, 40, 30
        self.open(f"seed={seed}&gen={generation}&tail={tail}&paused")
        self.catch_downloads()
        driver.find_element(By.ID, "download-world").click()
        self.wait_for("window.downloaded['tintwheel-world.txt']")
        text = bytes(self.js("window.downloaded['tintwheel-world.txt']")).decode("ascii")
        lines = text.split("\r\n")
        self.assertEqual(lines[-1], "")   # every line ends in CRLF, the last one too
        self.assertEqual(lines[-2], f"rule B3/S23 tail {tail}")
        columns = [line.split(" ") for line in lines[:-2]]
        self.assertEqual(len(columns), 100)
        for column in columns:
            self.assertEqual(len(column), 101)
            self.assertEqual(column[-1], "")   # every value followed by one space
        values = {int(value) for column in columns for value in column[:-1]}
        # Dead, live (the tail plus one) and fading cells of every age but the oldest few, at least.
        self.assertIn(0, values)
        self.assertIn(tail + 1, values)
        self.assertTrue(values <= set(range(tail + 2)))
        self.assertGreater(len(values), tail // 2)
        desktop = desktop_picture(["--seed", str(seed)], generation, tail)
        with tempfile.TemporaryDirectory() as folder:
            world = os.path.join(folder, "tintwheel-world.txt")
            with open(world, "w", encoding="ascii", newline="") as file:
                file.write(text)
            self.assertSamePicture(desktop_picture([world], 0, tail), desktop, "the world file in the desktop program")
            # Back through the page's own Open, onto a dead board.
            driver.find_element(By.ID, "dead").click()
            self.assertEqual(self.js("tintwheel.api.population()"), 0)
            chooser = driver.find_element(By.ID, "file")
            driver.execute_script("arguments[0].hidden = false", chooser)
            chooser.send_keys(world)
            self.wait_for("tintwheel.api.population() > 0")
            self.assertEqual(self.message(), "")
            self.assertSamePicture(self.canvas_rgb(), desktop, "the world file opened in the page")
            # In a fresh page at the start tail, the live cells come back live.
            live = sum(column.count(str(tail + 1)) for column in columns)
            self.open("tail=50&paused")
            chooser = driver.find_element(By.ID, "file")
            driver.execute_script("arguments[0].hidden = false", chooser)
            chooser.send_keys(world)
            self.wait_for(f"tintwheel.api.population() === {live}")

    def test_undo_and_redo_buttons_wait_for_something_to_do(self):
        self.open("seed=8&paused")
        undo, redo = driver.find_element(By.ID, "undo"), driver.find_element(By.ID, "redo")
        self.assertFalse(undo.is_enabled())
        self.assertFalse(redo.is_enabled())
        population = self.js("tintwheel.api.population()")
        self.click_cell(40, 40)
        self.frames()
        self.assertTrue(undo.is_enabled())
        self.assertFalse(redo.is_enabled())
        undo.click()
        self.frames()
        self.assertEqual(self.js("tintwheel.api.population()"), population)
        self.assertFalse(undo.is_enabled())
        self.assertTrue(redo.is_enabled())
        redo.click()
        self.frames()
        self.assertNotEqual(self.js("tintwheel.api.population()"), population)
        self.assertTrue(undo.is_enabled())
        self.assertFalse(redo.is_enabled())


class PicturesTest(PageTest):
    """A link shows exactly what tintwheel --export-png writes for the same board."""

    def test_links_match_the_desktop(self):
        glider = glider_rle()
        cases = [
            # name, the page's seed (a soup) or pattern, generation, tail
            ("soup at the start", 7, 0, 50),
            ("soup after 150", 12345, 150, 50),
            ("soup with no tail", 99, 37, 0),
            ("soup with the longest tail", 2026, 60, 100),
            # From the middle, the glider reaches an edge after about 200 generations.
            ("glider across an edge", glider, 230, 100),
            ("glider across an edge, no tail", glider, 230, 0),
        ]
        for name, start, generation, tail in cases:
            with self.subTest(name):
                self.assertLinkMatchesDesktop(name, start, generation, tail)

    def test_link_button_gives_the_same_board(self):
        self.open("seed=21&gen=40&tail=30&paused")
        driver.find_element(By.ID, "link").click()
        link = driver.find_element(By.ID, "link-text").get_attribute("value")
        self.assertIn("rle=", link)
        cells = [line for line in self.js("tintwheel.api.copyRle()").splitlines() if not line.startswith("#")]
        self.open(urllib.parse.urlsplit(link).query + "&paused")
        self.assertEqual(self.message(), "")
        self.assertEqual(self.js("tintwheel.api.tail()"), 30)
        # The same live cells, at the link's tail.
        self.assertEqual([line for line in self.js("tintwheel.api.copyRle()").splitlines() if not line.startswith("#")],
                         cells)
        self.assertGreater(len(cells), 1)


class SeededBoardsTest(PageTest):
    """seed= against tintwheel --seed: the same soup in both builds."""

    def test_seeded_soups_match_the_desktop(self):
        for seed in (7, 18446744073709551615):
            with self.subTest(seed):
                self.open(f"seed={seed}&paused")
                self.assertSamePicture(self.canvas_rgb(), desktop_picture(["--seed", str(seed)], 0, 50), f"seed {seed}")

    def test_a_seed_gives_the_same_board_every_time(self):
        pictures = []
        for seed in (18446744073709551615, 18446744073709551615, 18446744073709551614):
            self.open(f"seed={seed}&paused")
            pictures.append(self.canvas_rgb())
        self.assertEqual(pictures[0], pictures[1])
        # Seeds that differ only in their lowest bit, beyond what a JavaScript number holds.
        self.assertNotEqual(pictures[0], pictures[2])


class PatternsTest(PageTest):
    def write_clipboard(self, text):
        """text onto the clipboard as a person copies it: selected in a text box, Ctrl+C."""
        box = driver.execute_script("""
            const box = document.createElement('textarea');
            box.style = 'position: fixed; left: 0; top: 0; width: 200px; height: 100px';
            box.value = arguments[0];
            document.body.appendChild(box);
            return box;""", text)
        box.click()
        ActionChains(driver).key_down(Keys.CONTROL).send_keys("a").send_keys("c").key_up(Keys.CONTROL).perform()
        driver.execute_script("arguments[0].remove()", box)

    def assertShowsGlider(self):
        self.wait_for("tintwheel.api.population() === 5 && tintwheel.api.generation() === 0")
        self.frames()
        self.assertEqual(self.message(), "")
        self.assertSamePicture(self.canvas_rgb(), desktop_picture([GLIDER_FILE], 0, 50), "opened glider")

    def outline_pixels(self):
        """The outline layer over the board: {(x, y): (r, g, b)} of every pixel drawn on it."""
        data = self.js("Array.from(document.getElementById('outline').getContext('2d')"
                       ".getImageData(0, 0, 500, 500).data)")
        return {((i // 4) % 500, (i // 4) // 500): tuple(data[i:i + 3])
                for i in range(0, len(data), 4) if data[i + 3] > 0}

    def point_at(self, x, y):
        """The pointer moved onto the middle of board cell (x, y), as a person moves the mouse."""
        board = driver.find_element(By.ID, "board")
        actions = ActionBuilder(driver)
        actions.pointer_action.move_to(board, x * CELL + 2 - 250, y * CELL + 2 - 250)
        actions.perform()

    def creature_items(self):
        return self.js("Array.from(document.getElementById('creature').options).map((o) => o.text)")

    def assertOutlineAt(self, x, y, width, height):
        """The outline is the edge of the pattern's box on cell (x, y), one pixel wide, black and
        white dashes, and nothing else is drawn over the board."""
        # Cut off at the board's edge, as the window draws it.
        left, top = x * CELL, y * CELL
        right, bottom = min((x + width) * CELL, 500) - 1, min((y + height) * CELL, 500) - 1
        edge = {(i, j) for i in range(left, right + 1) for j in range(top, bottom + 1)
                if i in (left, right) or j in (top, bottom)}
        drawn = self.outline_pixels()
        self.assertEqual(set(drawn), edge)
        self.assertEqual({drawn[point] for point in edge}, {(0, 0, 0), (255, 255, 255)})

    def test_copy_then_paste_with_the_keyboard(self):
        """Ctrl+C then Ctrl+V: the soup's live cells, stamped with a right click on their top-left
        cell, come back in place."""
        self.open("seed=4&paused")
        before = self.canvas_rgb()
        lit = [(i % 100, i // 100) for i in range(10000)
               if before[3 * ((i // 100 * CELL + 2) * 500 + i % 100 * CELL + 2)] == 255]
        left, top = min(x for x, _ in lit), min(y for _, y in lit)
        self.focus_page()
        self.chord(Keys.CONTROL, "c")
        driver.find_element(By.ID, "dead").click()
        self.assertEqual(self.js("tintwheel.api.population()"), 0)
        self.chord(Keys.CONTROL, "v")
        self.assertEqual(self.js("tintwheel.api.population()"), 0)
        self.click_cell(left, top, MouseButton.RIGHT)
        self.wait_for("tintwheel.api.population() > 0")
        self.assertEqual(self.js("tintwheel.api.population()"), len(lit))
        self.assertEqual(self.canvas_rgb(), before)

    def test_paste_stamps_at_the_pointer_under_its_outline(self):
        self.open("seed=4&paused")
        driver.find_element(By.ID, "dead").click()
        self.write_clipboard(glider_rle())
        self.focus_page()
        self.chord(Keys.CONTROL, "v")
        # The board is as it was; the pattern is the creature list's new last item, chosen.
        self.assertEqual(self.js("tintwheel.api.population()"), 0)
        self.assertEqual(self.message(), "")
        items = self.creature_items()
        self.assertEqual(len(items), 12)
        self.assertEqual(items[-1], "Glider")
        self.assertEqual(Select(driver.find_element(By.ID, "creature")).first_selected_option.text, "Glider")
        # The outline follows the pointer over the board, and leaves the board's picture alone.
        board = self.canvas_rgb()
        self.point_at(20, 30)
        self.assertOutlineAt(20, 30, 3, 3)
        self.point_at(60, 8)
        self.assertOutlineAt(60, 8, 3, 3)
        self.point_at(99, 50)
        self.assertOutlineAt(99, 50, 3, 3)
        self.assertEqual(max(x for x, _ in self.outline_pixels()), 499)
        self.assertEqual(self.canvas_rgb(), board)
        # The right button stamps it where the outline is, and the outline goes.
        self.click_cell(20, 30, MouseButton.RIGHT)
        self.wait_for("tintwheel.api.population() === 5")
        for x, y in ((21, 30), (22, 31), (20, 32), (21, 32), (22, 32)):
            self.assertEqual(self.cell_colour(x, y), (255, 255, 255), (x, y))
        self.assertEqual(self.outline_pixels(), {})
        self.point_at(50, 50)
        self.assertEqual(self.outline_pixels(), {})
        # It stays chosen: the middle button stamps it again, without an outline.
        self.click_cell(50, 50, MouseButton.MIDDLE)
        self.wait_for("tintwheel.api.population() === 10")
        # A second paste replaces the item; Escape puts its outline away, and it still stamps.
        self.write_clipboard("#N Block\nx = 2, y = 2\n2o$2o!\n")
        self.focus_page()
        self.chord(Keys.CONTROL, "v")
        self.assertEqual(self.creature_items()[-1], "Block")
        self.assertEqual(len(self.creature_items()), 12)
        self.point_at(70, 70)
        self.assertOutlineAt(70, 70, 2, 2)
        self.press(Keys.ESCAPE)
        self.assertEqual(self.outline_pixels(), {})
        self.point_at(71, 70)
        self.assertEqual(self.outline_pixels(), {})
        self.click_cell(70, 70, MouseButton.RIGHT)
        self.wait_for("tintwheel.api.population() === 14")
        # A creature picked from the list is what lands next, with no outline.
        self.chord(Keys.CONTROL, "v")
        self.point_at(10, 10)
        self.assertOutlineAt(10, 10, 2, 2)
        driver.find_element(By.CSS_SELECTOR, "#creature option[value='4']").click()
        self.assertEqual(self.outline_pixels(), {})
        self.click_cell(80, 80, MouseButton.RIGHT)
        self.wait_for("tintwheel.api.population() === 23")
        self.assertEqual(self.console_errors(), [])

    def test_paste_of_junk_says_why(self):
        self.open("seed=4&paused")
        before = self.canvas_rgb()
        # A hexagonal rule: a pattern, but not for this board.
        self.write_clipboard("x = 3, y = 3, rule = B2/S34H\nbo$2bo$3o!")
        self.focus_page()
        self.chord(Keys.CONTROL, "v")
        self.wait_for("!document.getElementById('message').hidden")
        self.assertIn("B2/S34H", self.message())
        self.assertEqual(self.canvas_rgb(), before)
        self.assertEqual(self.shown_rule(), "Life (B3/S23)")
        self.assertEqual(len(self.creature_items()), 11)
        self.point_at(20, 20)
        self.assertEqual(self.outline_pixels(), {})

    def test_a_pasted_rule_switches_the_board_at_the_first_stamp(self):
        self.open("seed=4&paused")
        driver.find_element(By.ID, "dead").click()
        self.click_cell(5, 5)
        self.wait_for("tintwheel.api.population() === 1")
        before = self.canvas_rgb()
        self.write_clipboard("x = 3, y = 3, rule = B36/S23\nbo$2bo$3o!")
        self.focus_page()
        self.chord(Keys.CONTROL, "v")
        self.frames()
        self.assertEqual(self.message(), "")
        self.assertEqual(self.shown_rule(), "Life (B3/S23)")
        self.click_cell(40, 40, MouseButton.RIGHT)
        self.wait_for("tintwheel.api.population() === 6")
        self.frames()
        self.assertEqual(self.shown_rule(), "HighLife (B36/S23)")
        # One action: undo takes back the cells and the rule together, redo brings both.
        self.focus_page()
        self.chord(Keys.CONTROL, "z")
        self.frames()
        self.assertEqual(self.shown_rule(), "Life (B3/S23)")
        self.assertEqual(self.canvas_rgb(), before)
        self.chord(Keys.CONTROL, "y")
        self.frames()
        self.assertEqual(self.shown_rule(), "HighLife (B36/S23)")
        self.assertEqual(self.js("tintwheel.api.population()"), 6)
        # Only the first stamp brings it: a later one leaves the rule chosen since.
        Select(driver.find_element(By.ID, "rule-choice")).select_by_value("B3/S23")
        self.click_cell(60, 60, MouseButton.RIGHT)
        self.wait_for("tintwheel.api.population() === 11")
        self.frames()
        self.assertEqual(self.shown_rule(), "Life (B3/S23)")

    def test_a_stamp_the_boards_rule_has_lost_the_states_for_says_why(self):
        """A pasted pattern with no rule of its own, of Brian's Brain's states, once the board runs Life."""
        self.open("rule=%2F2%2F3&seed=4&paused")
        driver.find_element(By.ID, "dead").click()
        self.write_clipboard("x = 3, y = 1\nBA.!")
        self.focus_page()
        self.chord(Keys.CONTROL, "v")
        self.frames()
        self.assertEqual(self.message(), "")
        Select(driver.find_element(By.ID, "rule-choice")).select_by_value("B3/S23")
        self.frames()
        self.assertEqual(self.shown_rule(), "Life (B3/S23)")
        before = self.canvas_rgb()
        self.click_cell(40, 40, MouseButton.RIGHT)
        self.wait_for("!document.getElementById('message').hidden")
        self.assertEqual(self.message(),
                         "The pattern has 3 states, and the rule it would run under, Life (B3/S23), has 2.")
        self.frames()
        self.assertEqual(self.canvas_rgb(), before)

    def drop(self, script, on="board", cell=None):
        """A drop on element on: on its middle, or on the middle of board cell (x, y)."""
        driver.execute_script("""
            const data = new DataTransfer();
            """ + script + """
            const target = document.getElementById(arguments[0]);
            const box = target.getBoundingClientRect();
            const at = arguments[1];
            const x = at ? box.left + at[0] * 5 + 2 : box.left + box.width / 2;
            const y = at ? box.top + at[1] * 5 + 2 : box.top + box.height / 2;
            target.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true,
                                                         clientX: x, clientY: y}));""", on, cell)

    def test_drop_of_a_file(self):
        self.open("seed=4&paused")
        rle = glider_rle()
        self.drop("data.items.add(new File([%s], 'glider.rle'));" % json.dumps(rle))
        self.assertShowsGlider()

    def test_drop_of_text_is_a_paste(self):
        """Text dropped on the board lands there, its top-left corner on the cell under the drop,
        and stays the pattern to stamp; dropped beside the board it waits for the right button."""
        self.open("seed=4&paused")
        driver.find_element(By.ID, "dead").click()
        rle = glider_rle()
        self.drop("data.setData('text/plain', %s);" % json.dumps(rle), cell=(30, 40))
        self.wait_for("tintwheel.api.population() === 5")
        for x, y in ((31, 40), (32, 41), (30, 42), (31, 42), (32, 42)):
            self.assertEqual(self.cell_colour(x, y), (255, 255, 255), (x, y))
        self.assertEqual(self.creature_items()[-1], "Glider")
        self.assertEqual(self.js("tintwheel.api.generation()"), 0)
        self.assertEqual(self.outline_pixels(), {})
        # Beside the board: nothing lands, the outline waits under the pointer.
        self.drop("data.setData('text/plain', '#N Block\\nx = 2, y = 2\\n2o$2o!\\n');", on="numbers")
        self.frames()
        self.assertEqual(self.js("tintwheel.api.population()"), 5)
        self.assertEqual(self.creature_items()[-1], "Block")
        self.point_at(10, 20)
        self.assertOutlineAt(10, 20, 2, 2)
        self.click_cell(10, 20, MouseButton.RIGHT)
        self.wait_for("tintwheel.api.population() === 9")
        # Junk says why, as a paste does, and changes nothing.
        self.drop("data.setData('text/plain', 'Dear diary');", cell=(50, 50))
        self.wait_for("!document.getElementById('message').hidden")
        self.assertIn("The dropped text", self.message())
        self.assertEqual(self.js("tintwheel.api.population()"), 9)
        self.assertEqual(self.creature_items()[-1], "Block")

    def test_a_dropped_mcell_file_of_many_states_shows_as_the_desktop_does(self):
        # Star Wars with a live cell and its two dying states: the page's board
        # is the desktop's export of the same file, before and after a step.
        mcell = "#MCell 4.20\n#GAME Generations\n#RULE 345/2/4\n#L .AB$..C$AA.\n"
        self.open("seed=4&paused")
        self.drop("data.items.add(new File([%s], 'stars.mcl'));" % json.dumps(mcell))
        self.wait_for("tintwheel.api.population() === 3")
        self.assertEqual(self.message(), "")
        self.assertEqual(self.shown_rule(), "Star Wars (345/2/4)")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "stars.mcl")
            with open(path, "w", encoding="utf-8") as file:
                file.write(mcell)
            self.assertEqual(self.canvas_rgb(), desktop_picture([path], 0, 50))
            self.js("document.getElementById('step').click()")
            self.assertEqual(self.canvas_rgb(), desktop_picture([path], 1, 50))

    def test_file_chooser(self):
        self.open("seed=4&paused")
        chooser = driver.find_element(By.ID, "file")
        driver.execute_script("arguments[0].hidden = false", chooser)
        chooser.send_keys(os.path.abspath(GLIDER_FILE))
        self.assertShowsGlider()
        # A Golly script holds no world or pattern: said, and the board stays.
        before = self.canvas_rgb()
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "loop.lua")
            with open(script, "w", encoding="ascii") as file:
                file.write("-- A Golly script\nlocal g = golly()\n")
            chooser.send_keys(script)
            self.wait_for("!document.getElementById('message').hidden")
            self.assertIn("holds no world or pattern: it is a Lua script", self.message())
            self.assertEqual(self.canvas_rgb(), before)

    def test_gzipped_files_open_and_a_gzip_bomb_is_refused(self):
        """A .gz pattern (made by the gzip program) opens as the pattern it holds; one that inflates
        beyond a pattern's limit says so and changes nothing."""
        self.open("seed=4&paused")
        chooser = driver.find_element(By.ID, "file")
        driver.execute_script("arguments[0].hidden = false", chooser)
        chooser.send_keys(os.path.abspath(GLIDER_FILE + ".gz"))
        self.assertShowsGlider()
        with tempfile.TemporaryDirectory() as folder:
            bomb = os.path.join(folder, "bomb.rle.gz")
            with open(bomb, "wb") as file:
                # Past the 64 MB every way in keeps to, as on the desktop.
                file.write(gzip.compress(b"b" * (65 << 20), compresslevel=1))
            board = self.canvas_rgb()
            chooser.send_keys(bomb)
            self.wait_for("document.getElementById('message').textContent.includes('inflates')")
            self.assertIn("bomb.rle.gz", self.message())
            self.assertEqual(self.canvas_rgb(), board)


class WorldFileReadsTest(PageTest):
    """World files and gzip read as the desktop reads them: a short world file opens and says how far it was
    read, a damaged rule and tail line is refused naming its line, a file gzipped twice is named as such."""

    def open_file(self, name, data):
        chooser = driver.find_element(By.ID, "file")
        driver.execute_script("arguments[0].hidden = false", chooser)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, name)
            with open(path, "wb") as file:
                file.write(data)
            driver.execute_script("document.getElementById('message').textContent = 'waiting'")
            chooser.send_keys(path)
            self.wait_for("document.getElementById('message').textContent !== 'waiting'")

    def test_a_short_world_file_says_how_far_it_was_read(self):
        self.open("seed=4&paused")
        # The cells not read keep their values: on a dead board, only the two read are live.
        self.js("document.getElementById('dead').click()")
        self.open_file("short.txt", b"51 0 51")
        self.assertIn("Read 3 of 10\u2009000 values: line 1 ends the file", self.message())
        self.assertEqual(self.js("tintwheel.api.population()"), 2)

    def test_a_damaged_rule_and_tail_line_is_refused_with_its_line(self):
        self.open("seed=4&paused")
        board = self.canvas_rgb()
        self.open_file("tail101.txt", (b"0 " * 100 + b"\r\n") * 100 + b"rule B3/S23 tail 101\r\n")
        self.assertIn("World file, line 101: the tail", self.message())
        self.assertEqual(self.canvas_rgb(), board)

    def test_gzip_reads_as_on_the_desktop(self):
        """Members one after another, and bytes after the last that start none, read as the desktop reads
        them: the same live cells as tintwheel --population."""
        with open(GLIDER_FILE + ".gz", "rb") as file:
            glider = file.read()
        with open(os.path.join(PATTERNS, "blinker-two-members.rle.gz"), "rb") as file:
            members = file.read()
        for name, data in [("members.rle.gz", members), ("trailing.rle.gz", glider + b"trailing bytes")]:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, name)
                with open(path, "wb") as file:
                    file.write(data)
                desktop = subprocess.run([TINTWHEEL, "--population", "0", path], capture_output=True, text=True,
                                         check=True, timeout=WAIT_SECONDS).stdout.split()
                self.open("seed=4&paused")
                self.open_file(name, data)
                self.assertEqual(self.message(), "")
                self.assertEqual(["0", str(self.js("tintwheel.api.population()"))], desktop)

    def test_pasted_world_text_is_named_as_on_the_desktop(self):
        self.open("seed=4&paused")
        LinkRunsTest.paste(self, "0 51 0 \r\n")
        self.wait_for("document.getElementById('message').textContent !== ''")
        self.assertIn("It is a world file, which opens as a whole board (Open), not a pattern to stamp", self.message())

    def test_a_file_gzipped_twice_is_named(self):
        self.open("seed=4&paused")
        with open(GLIDER_FILE, "rb") as file:
            glider = file.read()
        self.open_file("twice.rle.gz", gzip.compress(gzip.compress(glider)))
        self.assertIn("compressed twice", self.message())


class HostileLinksTest(PageTest):
    def test_bad_links_give_a_message_and_a_random_board(self):
        cases = [
            ("junk rle", "rle=" + urllib.parse.quote("hello there")),
            ("rle of a hexagonal rule", "rle=" + urllib.parse.quote("x = 3, y = 3, rule = B2/S34H\nbo$2bo$3o!")),
            ("rle larger than the board", "rle=" + urllib.parse.quote("x = 200, y = 1\n200o!")),
            ("a rule the core refuses", "rule=B2%2FS34H"),
            ("a rule over two lines", "rule=B3%0AS23"),
            ("tail out of range", "tail=500"),
            ("negative gen", "gen=-1"),
            ("gen beyond the desktop's", "gen=99999999999"),
            ("seed of letters", "seed=abc"),
            # Chromium takes about 25 s to open a 1 MB link and refuses one over 2 MB.
            ("a 300 kB rle", "rle=" + "o" * 300_000),
            ("a 60 kB run count", "rle=" + "x%3D1%2Cy%3D1%0A" + "9" * 60_000 + "o!"),
            ("junk, in a bit", "%FF%FE=%00&rle=%E2%28%A1&&&=&gen"),
        ]
        for name, query in cases:
            with self.subTest(name):
                self.open(query + "&paused")
                self.assertNotEqual(self.message(), "", name)
                self.assertLess(len(self.message()), 400)
                # A random board is about half live.
                self.assertGreater(self.js("tintwheel.api.population()"), 4000)
                self.assertEqual(self.console_errors(), [])

    def test_unknown_keys_are_named(self):
        for query, says in [("RULE=HighLife", 'unknown link key "RULE" (keys are lower case: rule)'),
                            ("rul=HighLife", 'unknown link key "rul"')]:
            with self.subTest(query):
                self.open(query + "&paused")
                self.assertIn(says, self.message())

    def test_a_plus_in_a_map_rule_is_a_base64_digit(self):
        self.open("rule=MAPA+" + "A" * 84 + "&seed=2&paused")
        self.assertEqual(self.message(), "")

    def test_conways_rule_in_a_link_is_accepted(self):
        self.open("rule=B3%2FS23&seed=2&paused")
        self.assertEqual(self.message(), "")

    def test_a_generations_rule_in_a_link_runs_with_its_dying_cells(self):
        # Brian's Brain from a row of three: the four cells above and below
        # the row's ends are born, and the three go on dying (not counted).
        self.open("rule=%2F2%2F3&tail=0&rle=" + urllib.parse.quote("x = 3, y = 1, rule = /2/3\n3o!") + "&paused")
        self.assertEqual(self.message(), "")
        self.assertEqual(self.shown_rule(), "Brian's Brain (/2/3)")
        self.assertEqual(self.js("tintwheel.api.population()"), 3)
        self.js("document.getElementById('step').click()")
        self.assertEqual(self.js("tintwheel.api.population()"), 4)

    def test_a_refused_rule_in_a_link_is_named(self):
        self.open("rule=B2%2FS34H&rle=" + urllib.parse.quote("x = 3, y = 1\n3o!") + "&paused")
        self.assertIn("rule=", self.message())
        self.assertIn("hexagonal", self.message())
        self.assertEqual(self.shown_rule(), "Life (B3/S23)")
        self.assertGreater(self.js("tintwheel.api.population()"), 4000)


class LinkRunsTest(PageTest):
    """A link's gen= is a run the user sees and can stop, and nothing done meanwhile is run on."""

    FAR = "seed=1&gen=10000000"

    def open_running(self, query):
        """Loads the page with a link whose run to its generation is under way."""
        driver.get_log("browser")
        driver.get(base_url + "?" + query)
        self.wait_for("window.tintwheel !== undefined && tintwheel.busy && tintwheel.api.generation() > 20")

    def shown_generation(self):
        return int(driver.find_element(By.ID, "generation").get_attribute("value").strip())

    def test_a_long_run_shows_its_progress_and_stops_where_asked(self):
        def stop_button():
            driver.find_element(By.ID, "stop").click()

        def key(which):
            return lambda: (self.focus_page(), self.press(which))

        for name, stop in (("Stop", stop_button), ("Space", key(" ")), ("Escape", key(Keys.ESCAPE))):
            with self.subTest(name):
                self.open_running(self.FAR)
                self.assertIn("10\u2009000\u2009000", self.message())
                # The counter moves while it runs.
                first = self.shown_generation()
                self.wait_for(f"Number(document.getElementById('generation').value) > {first}")
                self.assertTrue(self.js("tintwheel.busy"))
                stop()
                self.wait_for("!tintwheel.busy")
                self.assertFalse(self.js("tintwheel.running"))
                stopped = self.js("tintwheel.api.generation()")
                self.assertLess(stopped, 10000000)
                driver.execute_async_script("setTimeout(arguments[0], 300)")
                self.assertEqual(self.js("tintwheel.api.generation()"), stopped)
                self.assertEqual(self.shown_generation(), stopped)
                self.assertIn(f"Stopped at generation {stopped:,}".replace(",", "\u2009"), self.message())
                self.assertTrue(self.message().endswith(".") and not self.message().endswith(".."))
                # The board is the desktop's at that generation.
                self.assertSamePicture(self.canvas_rgb(), desktop_picture(["--seed", "1"], stopped, 50), name)
                self.assertEqual(self.console_errors(), [])

    def test_an_open_during_the_run_is_not_run_on(self):
        glider = glider_rle()

        def choose_file():
            chooser = driver.find_element(By.ID, "file")
            driver.execute_script("arguments[0].hidden = false", chooser)
            chooser.send_keys(os.path.abspath(GLIDER_FILE))

        opens = [
            ("file chooser", choose_file),
            ("drop of a file", lambda: driver.execute_script("""
                const data = new DataTransfer();
                data.items.add(new File([arguments[0]], 'glider.rle'));
                document.getElementById('board').dispatchEvent(
                    new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));""", glider)),
        ]
        for name, action in opens:
            with self.subTest(name):
                self.open_running(self.FAR)
                action()
                self.wait_for("!tintwheel.busy")
                driver.execute_async_script("setTimeout(arguments[0], 300)")
                self.assertFalse(self.js("tintwheel.running"))
                self.assertEqual(self.js("[tintwheel.api.generation(), tintwheel.api.population()]"), [0, 5])
                self.assertEqual(self.message(), "")

    def paste(self, text):
        driver.execute_script("""
            const data = new DataTransfer();
            data.setData('text/plain', arguments[0]);
            document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));""",
                              text)

    def test_a_generation_beyond_the_limit_names_the_limit(self):
        self.open("seed=1&gen=10000001")
        self.assertIn("gen= takes a whole number from 0 to 10\u2009000\u2009000", self.message())
        self.assertEqual(self.js("tintwheel.api.generation()"), 0)

    def test_the_links_rule_replaces_the_patterns_whatever_it_names(self):
        glider = "x = 3, y = 3, rule = {}\nbo$2bo$3o!"
        for named in ("23/3/8", "B2/S34H", "B3/S23"):
            with self.subTest(named):
                pattern = urllib.parse.quote(glider.format(named))
                self.open(f"rule=HighLife&rle={pattern}")
                self.assertEqual(self.message(), "")
                self.assertEqual(self.shown_rule(), "HighLife (B36/S23)")
                self.assertEqual(self.js("tintwheel.api.population()"), 5)
        # Without rule=, the pattern's own rule is named when the page cannot
        # run it, and run when it can.
        self.open("rle=" + urllib.parse.quote(glider.format("B2/S34H")))
        self.assertIn("B2/S34H", self.message())
        self.open("rle=" + urllib.parse.quote(glider.format("23/3/8")) + "&paused")
        self.assertEqual(self.message(), "")
        self.assertEqual(self.shown_rule(), "23/3/8")


class HostileTextsTest(PageTest):
    """Texts of any length and content reach the core through its heap, within the desktop's bounds."""

    def paste(self, text):
        LinkRunsTest.paste(self, text)

    def type_rule(self, text):
        field = driver.find_element(By.ID, "rule-text")
        driver.execute_script("arguments[0].value = arguments[1];"
                              "arguments[0].dispatchEvent(new Event('input'))", field, text)
        return driver.find_element(By.ID, "rule-note").text

    def assertWorksOn(self):
        """The page still steps, takes rules and shows what it does."""
        self.assertEqual(self.console_errors(), [])
        generation = self.js("tintwheel.api.generation()")
        driver.find_element(By.ID, "step").click()
        self.assertEqual(self.js("tintwheel.api.generation()"), generation + 1)
        self.assertTrue(self.js("tintwheel.commands.rule('HighLife')"))
        self.frames()
        self.assertEqual(self.shown_rule(), "HighLife (B36/S23)")
        self.assertEqual(self.console_errors(), [])

    def test_a_long_text_in_the_rule_field_is_refused(self):
        # A pattern pasted into the rule field by mistake, long enough to overrun the module's stack.
        for length in (300, 1_300_000, 5_000_000):
            with self.subTest(length):
                self.open("seed=2")
                long_text = "B3/S23" + "1" * length
                self.assertIn("longer than any rule", self.type_rule(long_text))
                driver.find_element(By.ID, "rule-text").send_keys(Keys.ENTER)
                self.assertFalse(driver.execute_script("return tintwheel.commands.rule(arguments[0])", long_text))
                self.assertIn("at most 256 characters", self.message())
                self.assertEqual(self.shown_rule(), "Life (B3/S23)")
                self.assertWorksOn()

    def test_a_nul_in_a_rule_is_refused(self):
        self.open("rule=B3%00/S23&seed=2")
        self.assertIn("\\x00 is no part of a rule", self.message())
        self.assertEqual(self.shown_rule(), "Life (B3/S23)")
        self.open("seed=2")
        self.assertIn("\\x00 is no part of a rule", self.type_rule("B3\0/S23"))
        self.assertFalse(driver.execute_script("return tintwheel.commands.rule('B3\\0/S23')"))
        self.assertIn("\\x00", self.message())
        self.assertEqual(self.shown_rule(), "Life (B3/S23)")
        self.assertWorksOn()

    def test_the_whole_rule_of_a_link_is_read(self):
        # name, rule= as written in the link, what the message says
        cases = [
            ("junk after 200 characters", "B3/S" + "%20" * 196 + "x", "Rule \"B3/S"),
            ("over the bound", "B3/S23" + "1" * 300, "at most 256 characters"),
            ("escapes", "%1B%5D0%3Btitle%07%1B%5B2JB3/S23", "\\x1B]0;title\\x07"),
        ]
        for name, rule, said in cases:
            with self.subTest(name):
                self.open(f"rule={rule}&seed=2")
                self.assertIn(said, self.message())
                self.assertEqual(self.shown_rule(), "Life (B3/S23)")
                self.assertNotIn("\x1b", self.message())

    def test_long_and_empty_pastes_say_why(self):
        # what is pasted, what the message says
        cases = [
            ("", "The clipboard has no pattern."),
            ("  \n\t ", "The clipboard has no pattern."),
            # Within the 64 MB every way in keeps to: read, and too large for the board.
            ("o" * 5_000_000, "The pattern is 5000000 × 1 cells, too large for the 100 × 100 board"),
        ]
        for text, said in cases:
            with self.subTest(len(text)):
                self.open("seed=2")
                population = self.js("tintwheel.api.population()")
                self.paste(text)
                self.assertIn(said, self.message())
                self.assertEqual(self.js("tintwheel.api.population()"), population)
                self.assertWorksOn()

    def test_messages_end_with_one_full_stop_and_quote_cleanly(self):
        def drop_file(name, text):
            driver.execute_script("""
                const data = new DataTransfer();
                data.items.add(new File([arguments[1]], arguments[0]));
                document.getElementById('board').dispatchEvent(
                    new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));""", name, text)
            self.wait_for("!document.getElementById('message').hidden")

        # what is done, what the message must say
        cases = [
            ("a refused rule", lambda: driver.execute_script("tintwheel.commands.rule('B2/S34H')"), "B2/S34H"),
            ("a pasted junk", lambda: self.paste("hello there."), "The clipboard"),
            ("a pattern too large", lambda: self.paste("x = 200, y = 1\n200o!"), "too large"),
            ("a file with a name of escapes", lambda: drop_file("\x1b[2J\nname.rle", "x = 0.\n"), "\\x1B[2J\\nname.rle"),
        ]
        for name, action, said in cases:
            with self.subTest(name):
                self.open("seed=2")
                action()
                message = self.message()
                self.assertIn(said, message)
                self.assertTrue(message.endswith("."), message)
                self.assertFalse(message.endswith(".."), message)
                self.assertNotIn("\n", message)
                self.assertNotIn("\x1b", message)
        for query in ("rule=B2%2FS34H&seed=1", "rle=hello&seed=1", "gen=-1&tail=500"):
            with self.subTest(query):
                self.open(query)
                self.assertTrue(self.message().endswith(".") and not self.message().endswith(".."), self.message())


class RulesTest(PageTest):
    """The board's rule: shown, chosen, typed, undone, and in links."""

    def test_links_with_a_rule_match_the_desktop(self):
        glider = glider_rle()
        cases = [
            # name, the page's seed (a soup) or pattern, rule in the link, rule for the desktop, generation, tail
            ("HighLife soup", 31, "HighLife", "B36/S23", 120, 50),
            ("B36/S23 soup, no tail", 32, "B36/S23", "B36/S23", 45, 0),
            ("Seeds soup", 33, "B2/S", "B2/S", 30, 100),
            ("non-totalistic soup", 34, "B2n3/S23-q", "B2n3/S23-q", 80, 50),
            # HighLife's glider is Life's: across an edge under HighLife.
            ("glider under HighLife", glider, "HighLife", "B36/S23", 230, 100),
        ]
        for name, start, link_rule, desktop_rule, generation, tail in cases:
            with self.subTest(name):
                self.assertLinkMatchesDesktop(name, start, generation, tail, link_rule, desktop_rule)

    def test_the_rule_is_shown(self):
        # name=value in the link, what the page shows: Golly's spelling of each.
        cases = [
            ("", "Life (B3/S23)"),
            ("rule=HighLife", "HighLife (B36/S23)"),
            ("rule=23%2F36", "HighLife (B36/S23)"),
            ("rule=b3_s23", "Life (B3/S23)"),
            ("rule=B3%2FS23%3AT100%2C100", "Life (B3/S23)"),
            ("rule=S012345678%2FB3", "Life without Death (B3/S012345678)"),
        ]
        for query, shown in cases:
            with self.subTest(query):
                self.open(query + ("&" if query else "") + "seed=3&paused")
                self.assertEqual(self.message(), "")
                self.assertEqual(self.shown_rule(), shown)

    def test_choosing_a_rule_and_taking_it_back(self):
        self.open("seed=5&paused")
        cells = self.js("tintwheel.api.copyRle()").split("\n", 2)[2]
        chooser = Select(driver.find_element(By.ID, "rule-choice"))
        self.assertEqual(chooser.first_selected_option.get_attribute("value"), "B3/S23")
        chooser.select_by_value("B36/S23")
        self.frames()
        self.assertEqual(self.shown_rule(), "HighLife (B36/S23)")
        # The cells stay; only what comes next changes.
        self.assertEqual(self.js("tintwheel.api.copyRle()").split("\n", 2)[2], cells)
        # The Link button carries the rule.
        driver.find_element(By.ID, "link").click()
        link = driver.find_element(By.ID, "link-text").get_attribute("value")
        self.assertEqual(urllib.parse.parse_qs(urllib.parse.urlsplit(link).query)["rule"], ["B36/S23"])
        self.focus_page()
        self.chord(Keys.CONTROL, "z")
        self.frames()
        self.assertEqual(self.shown_rule(), "Life (B3/S23)")
        self.assertEqual(chooser.first_selected_option.get_attribute("value"), "B3/S23")
        self.chord(Keys.CONTROL, "y")
        self.frames()
        self.assertEqual(self.shown_rule(), "HighLife (B36/S23)")
        self.open(urllib.parse.urlsplit(link).query + "&paused")
        self.assertEqual(self.message(), "")
        self.assertEqual(self.shown_rule(), "HighLife (B36/S23)")

    def test_the_rule_field_says_why_while_typed(self):
        self.open("seed=6&paused")
        field = driver.find_element(By.ID, "rule-text")
        note = driver.find_element(By.ID, "rule-note")
        field.send_keys("B2/S34H")
        self.assertIn("hexagonal", note.text)
        self.assertEqual(field.get_attribute("aria-invalid"), "true")
        # Enter on a text that is no rule changes nothing.
        field.send_keys(Keys.ENTER)
        self.assertEqual(self.shown_rule(), "Life (B3/S23)")
        field.clear()
        field.send_keys("b2n3/s23-q")
        self.assertEqual(field.get_attribute("aria-invalid"), "false")
        field.send_keys(Keys.ENTER)
        self.frames()
        self.assertEqual(self.shown_rule(), "B2n3/S23-q")
        # A rule without a name leaves the chooser on none of them.
        self.assertEqual(Select(driver.find_element(By.ID, "rule-choice")).first_selected_option.text, "Other")


def desktop_export(kind, pattern, tail, *options):
    """The desktop command line's GIF or WebP of a pattern file, as bytes."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "board." + kind)
        subprocess.run([TINTWHEEL, "--export-" + kind, out, "--tail", str(tail), *options, pattern], check=True,
                       env={**os.environ, "QT_QPA_PLATFORM": "offscreen"}, timeout=WAIT_SECONDS * 4)
        with open(out, "rb") as file:
            return file.read()


def animation_frames(data):
    """An animation's frames as Pillow composes them, one at a time: (RGBA bytes, duration ms)."""
    with Image.open(io.BytesIO(data)) as image:
        for index in range(getattr(image, "n_frames", 1)):
            image.seek(index)
            yield image.convert("RGBA").tobytes(), image.info.get("duration")


def animation_facts(data):
    """An animation's frame count and loop count, as Pillow reads them."""
    with Image.open(io.BytesIO(data)) as image:
        return getattr(image, "n_frames", 1), image.info.get("loop")


class AnimationsTest(PageTest):
    """The page's GIF and WebP downloads are the desktop's own exports of the same board: the GIF
    byte for byte, the WebP (whose bytes may differ with the machine's vector code) frame for
    frame once decoded, durations and loop count included."""

    def set_field(self, field_id, value):
        field = driver.find_element(By.ID, field_id)
        field.clear()
        field.send_keys(str(value))

    def set_box(self, box_id, on):
        box = driver.find_element(By.ID, box_id)
        if box.is_selected() != on:
            box.click()

    def download(self, fmt, expected_name, key=False):
        Select(driver.find_element(By.ID, "animation-format")).select_by_value(fmt)
        self.catch_downloads()
        if key:
            self.focus_page()
            self.chord(Keys.CONTROL, Keys.SHIFT, "e")
        else:
            driver.find_element(By.ID, "animation").click()
        self.wait_for(f"window.downloaded['{expected_name}'] !== undefined")
        return bytes(self.js(f"window.downloaded['{expected_name}']"))

    def assertSameAnimation(self, page, desktop, what, exact):
        if exact:
            self.assertEqual(page, desktop, what)
        count, loop = animation_facts(page)
        self.assertEqual((count, loop), animation_facts(desktop), what)
        self.assertGreater(count, 1, what)
        for index, (shown, wanted) in enumerate(zip(animation_frames(page), animation_frames(desktop))):
            self.assertEqual(shown[1], wanted[1], f"{what}: frame {index}'s duration")
            self.assertTrue(shown[0] == wanted[0], f"{what}: frame {index} differs from the desktop's")

    def test_generations_ahead_match_the_desktop(self):
        tail, generations, frame = 20, 40, 60
        self.open(f"rle={urllib.parse.quote(glider_rle())}&tail={tail}&paused")
        self.set_field("animation-generations", generations)
        self.set_field("animation-frame", frame)
        self.set_box("animation-closed", False)
        Select(driver.find_element(By.ID, "animation-scale")).select_by_value("2")
        options = ["--generations", str(generations), "--frame-ms", str(frame), "--scale", "2"]
        gif = self.download("gif", "tintwheel.gif")
        self.assertSameAnimation(gif, desktop_export("gif", GLIDER_FILE, tail, *options), "GIF", exact=True)
        # Ctrl+Shift+E downloads what the form describes.
        webp = self.download("webp", "tintwheel.webp", key=True)
        self.assertSameAnimation(webp, desktop_export("webp", GLIDER_FILE, tail, *options), "WebP", exact=False)
        self.assertEqual(self.message(), "")
        self.assertEqual(self.js("tintwheel.api.generation()"), 0)   # the board stays where it was

    def test_one_whole_loop_matches_the_desktop(self):
        # A glider comes round the torus in 400 generations, once its first tail has faded.
        tail = 10
        self.open(f"rle={urllib.parse.quote(glider_rle())}&tail={tail}&paused")
        self.set_box("animation-closed", True)
        self.assertEqual(driver.find_element(By.ID, "animation-generations").get_attribute("value"), "100000")
        self.set_box("animation-forever", True)
        for fmt in ("gif", "webp"):
            page = self.download(fmt, "tintwheel-loop." + fmt)
            self.assertEqual(animation_facts(page)[0], 400)
            self.assertSameAnimation(page, desktop_export(fmt, GLIDER_FILE, tail, "--loop"), fmt + " loop",
                                     exact=fmt == "gif")

    def test_refusals_say_why_and_download_nothing(self):
        self.open("seed=5&paused")
        self.set_box("animation-closed", True)
        self.set_field("animation-generations", 30)
        self.catch_downloads()
        driver.find_element(By.ID, "animation").click()
        self.wait_for("document.getElementById('message').textContent.startsWith('No GIF')")
        self.assertEqual(self.message(), "No GIF was written: the board has not settled, tails and all, by "
                                         "generation 30.")
        self.set_box("animation-closed", False)
        self.set_field("animation-generations", 10001)
        driver.find_element(By.ID, "animation").click()
        self.assertEqual(self.message(), "Generations: a whole number from 1 to 10000, please.")
        self.assertEqual(self.js("Object.keys(window.downloaded).length"), 0)


class BeginningWorldTest(PageTest):
    """The Beginning World box, the page's keys for saving, opening and the rule, and the key list."""

    def show_chooser(self, chooser_id):
        chooser = driver.find_element(By.ID, chooser_id)
        driver.execute_script("arguments[0].hidden = false", chooser)
        return chooser

    def catch_choosers(self):
        """A file chooser opened by a key is noted, by its id, instead of shown."""
        driver.execute_script("""
            window.chosen = [];
            HTMLInputElement.prototype.click = function () { window.chosen.push(this.id); };""")

    def test_beginning_world_opens_saves_and_comes_back(self):
        self.open("seed=6&paused")
        before = self.canvas_rgb()
        first = self.js("tintwheel.api.beginningWorldFile()")
        self.show_chooser("beginning-file").send_keys(os.path.abspath(GLIDER_FILE))
        self.wait_for(f"tintwheel.api.beginningWorldFile() !== {json.dumps(first)}")
        self.assertEqual(self.message(), "")
        self.assertEqual(self.canvas_rgb(), before)   # the board runs on as it was
        self.catch_downloads()
        self.focus_page()
        self.chord(Keys.CONTROL, Keys.SHIFT, "s")
        self.wait_for("window.downloaded['tintwheel-beginning.txt']")
        beginning = bytes(self.js("window.downloaded['tintwheel-beginning.txt']")).decode("ascii")
        self.press("b")   # Beginning World brings it back
        self.assertEqual(self.js("tintwheel.api.population()"), 5)
        self.chord(Keys.CONTROL, "s")   # and the current world saves the same file
        self.wait_for("window.downloaded['tintwheel-world.txt']")
        self.assertEqual(bytes(self.js("window.downloaded['tintwheel-world.txt']")).decode("ascii"), beginning)
        self.assertSamePicture(self.canvas_rgb(), desktop_picture([GLIDER_FILE], 0, 50), "the beginning world")
        with tempfile.TemporaryDirectory() as folder:
            world = os.path.join(folder, "beginning.txt")
            with open(world, "w", encoding="ascii", newline="") as file:
                file.write(beginning)
            self.assertSamePicture(desktop_picture([world], 0, 50), desktop_picture([GLIDER_FILE], 0, 50),
                                   "the saved beginning world in the desktop program")
        # A file with no pattern is refused, and the beginning world stays.
        with tempfile.TemporaryDirectory() as folder:
            empty = os.path.join(folder, "empty.rle")
            with open(empty, "w", encoding="ascii") as file:
                file.write("#C nothing\n")
            self.show_chooser("beginning-file").send_keys(empty)
            self.wait_for("!document.getElementById('message').hidden")
        self.assertEqual(self.js("tintwheel.api.beginningWorldFile()"), beginning)

    def test_the_keys_of_the_files_rule_link_and_downloads(self):
        self.open("seed=7&paused")
        self.catch_choosers()
        self.catch_downloads()
        self.focus_page()
        for chord, chooser in (((Keys.CONTROL, "o"), "file"), ((Keys.CONTROL, Keys.SHIFT, "o"), "beginning-file"),
                               ((Keys.CONTROL, Keys.SHIFT, "v"), "pattern-file")):
            self.chord(*chord)
            self.assertEqual(self.js("window.chosen.pop()"), chooser)
        # Ctrl+Shift+V's chooser: the file is the pattern to stamp, the board stays.
        population = self.js("tintwheel.api.population()")
        self.show_chooser("pattern-file").send_keys(os.path.abspath(GLIDER_FILE))
        self.wait_for("document.getElementById('creature').selectedIndex === tintwheel.api.pastedIndex()")
        self.assertEqual(self.js("tintwheel.api.population()"), population)
        self.focus_page()
        for chord, name in (((Keys.CONTROL, "e"), "tintwheel.png"), ((Keys.CONTROL, Keys.SHIFT, "d"), "tintwheel.rle"),
                            ((Keys.CONTROL, "s"), "tintwheel-world.txt")):
            self.chord(*chord)
            self.wait_for(f"window.downloaded['{name}'] !== undefined")
        self.assertEqual(bytes(self.js("window.downloaded['tintwheel.rle']")).decode("utf-8"),
                         self.js("tintwheel.api.copyRle()"))
        self.chord(Keys.CONTROL, "k")
        link = self.js("document.getElementById('link-text').value")
        self.assertEqual(link, self.js("location.origin + location.pathname + '?' + tintwheel.api.linkQuery(0)"))
        self.focus_page()
        self.chord(Keys.CONTROL, "r")
        self.assertEqual(self.js("document.activeElement.id"), "rule-choice")
        self.press(Keys.ESCAPE)
        self.chord(Keys.CONTROL, Keys.SHIFT, "r")
        self.assertEqual(self.js("document.activeElement.id"), "rule-text")

    def test_every_row_of_the_key_list_has_its_keys(self):
        self.open("seed=8&paused")
        self.focus_page()
        self.press(Keys.F1)
        rows = self.js("Array.from(document.querySelectorAll('#keys-table tr'))"
                       ".map((row) => Array.from(row.cells).map((cell) => cell.textContent))")
        self.assertGreater(len(rows), 30)
        for keys, does in rows:
            self.assertNotEqual(keys, "", does)
        for wanted in (["Ctrl+K", "A link that opens this board, also put on the clipboard"],
                       ["Ctrl+S", "Download the board as a world file, which the page and the window open"]):
            self.assertIn(wanted, rows)


if __name__ == "__main__":
    start_browser()
    try:
        unittest.main(verbosity=2)
    finally:
        stop_browser()
