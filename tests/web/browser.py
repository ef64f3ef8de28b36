"""A real headless Chromium on a page of build/web, for the browser tests.

Serves a folder from a free local port, starts Chromium through chromedriver with a profile and
a port of its own, and reads back what the page shows: its console, its canvas's pixels, the
sound sources of its OpenAL. Every wait has a time limit; a browser that does not start or a
page that does not load is one plain failure.
"""
import base64
import contextlib
import functools
import http.server
import shutil
import socketserver
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class ThreadedServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


@contextlib.contextmanager
def serve(folder):
    """The folder over HTTP on a free port of 127.0.0.1; yields its address."""
    handler = functools.partial(QuietHandler, directory=str(folder))
    server = ThreadedServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


class Page:
    """One Chromium with one page, driven by Selenium."""

    def __init__(self, width=1600, height=1250, extra=(), profile=None, prefs=None):
        # A profile given is the caller's, kept after the browser ends, so that another
        # Chromium may open what this one stored.
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="thrimble-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ["--headless=new", "--no-sandbox", "--disable-gpu-sandbox",
                         "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                         "--ignore-gpu-blocklist", "--no-first-run",
                         "--disable-background-timer-throttling",
                         "--disable-renderer-backgrounding",
                         "--user-data-dir=" + self.profile,
                         "--window-size=%d,%d" % (width, height),
                         "--force-device-scale-factor=1",
                         "--remote-debugging-port=0"]:
            options.add_argument(argument)
        for argument in extra:
            options.add_argument(argument)
        if prefs:
            options.add_experimental_option("prefs", prefs)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        # chromedriver on a free port of its own.
        service = Service(CHROMEDRIVER, port=0)
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_page_load_timeout(30)
        self.driver.set_script_timeout(30)
        self.console_lines = []

    def close(self):
        if self.driver is None:
            return
        try:
            self.driver.quit()
        finally:
            self.driver = None
            if self.own_profile:
                shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def open(self, address):
        self.driver.get(address)

    def run(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, script, seconds=20, what="the page"):
        """Waits until the script returns something true; returns it."""
        deadline = time.monotonic() + seconds
        while True:
            value = self.run(script)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("%s: not so after %d s: %s\n%s" % (
                    what, seconds, script, "\n".join(self.console()[-20:])))
            time.sleep(0.05)

    def console(self):
        """Every console line so far, each as "LEVEL text"."""
        for entry in self.driver.get_log("browser"):
            self.console_lines.append("%s %s" % (entry["level"], entry["message"]))
        return self.console_lines

    def canvas_png(self):
        """The canvas's own pixels as PNG bytes, at the picture's size."""
        url = self.run("return document.getElementById('canvas').toDataURL('image/png');")
        return base64.b64decode(url.split(",", 1)[1])

    def key(self, key, hold=0.0):
        """Presses and releases a key (a Selenium Keys name or a character)."""
        actions = ActionChains(self.driver)
        actions.key_down(key)
        if hold:
            actions.pause(hold)
        actions.key_up(key)
        actions.perform()

    def key_down(self, key):
        ActionChains(self.driver).key_down(key).perform()

    def key_up(self, key):
        ActionChains(self.driver).key_up(key).perform()


__all__ = ["serve", "Page", "Keys"]
