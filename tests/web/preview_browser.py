#!/usr/bin/env python3
"""The preview page in headless Chromium: a skin ZIP chosen on the page is
drawn, and the images the page shows are, pixel for pixel, what `tavrel
render` draws for the skin; a skin that does not load shows the checker's
errors; the page fits 375 and 1280 pixel wide windows (screenshots of both
are written). Exit code 77 when Chromium or its driver is missing.

usage: preview_browser.py --tavrel TAVREL (--skindb TAVREL_SKINDB | --base URL)
                          [--shots DIR]
--base is the address the skin database is served at (ending in "/"), e.g.
through a proxy; without it a `tavrel-skindb serve --previews` is started."""
import argparse
import base64
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import preview_fixture as fx  # noqa: E402

SKIP = 77
CLOCK = "10:20:30"


def selenium_modules():
    try:
        import selenium  # noqa: F401
    except ImportError:
        # Debian's package is for Debian's Python, whichever one runs this.
        sys.path.append("/usr/lib/python3/dist-packages")
    from selenium import webdriver
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
    return webdriver, By, WebDriverWait


def start_browser(webdriver, chromium, driver):
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,900",
                     "--disable-dev-shm-usage", "--hide-scrollbars"):
        options.add_argument(argument)
    from selenium.webdriver.chrome.service import Service
    return webdriver.Chrome(service=Service(executable_path=driver), options=options)


def fail(message):
    print("preview_browser: FAIL: " + message)
    sys.exit(1)


def upload(browser, By, WebDriverWait, zip_path, wanted_status):
    """Chooses the file and presses "Preview": the skin is sent once."""
    browser.execute_script(
        "window.__posts = 0; if (!window.__counted) { window.__counted = true;"
        " const f = window.fetch; window.fetch = (u, o) => {"
        " if (o && o.method === 'POST') ++window.__posts; return f(u, o); }; }")
    browser.find_element(By.ID, "file").send_keys(zip_path)
    browser.find_element(By.CSS_SELECTOR, "#upload button[type=submit]").click()
    WebDriverWait(browser, 30).until(
        lambda b: wanted_status in b.find_element(By.ID, "status").text)
    posts = browser.execute_script("return window.__posts")
    if posts != 1:
        fail("the skin was sent %r times, not once" % posts)


def compare_views(browser, By, work, rendered):
    """Every image the page shows against `tavrel render`'s file for it."""
    names = ["menu", "rom", "file", "cheat", "misc", "actcheat", "overview"]
    for name in names:
        img = browser.find_element(By.ID, "view-" + name)
        src = img.get_attribute("src")
        if not src.startswith("data:image/png;base64,"):
            fail("view %s: not an inline PNG" % name)
        shown = os.path.join(work, "shown_%s.png" % name)
        with open(shown, "wb") as f:
            f.write(base64.b64decode(src.split(",", 1)[1]))
        expected = rendered["composed" if name == "overview" else name]
        if fx.pixels_of(shown) != fx.pixels_of(expected):
            fail("view %s differs from tavrel render's" % name)
        size = browser.execute_script(
            "const i = arguments[0]; return [i.naturalWidth, i.naturalHeight, i.complete];", img)
        if size[:2] != ([792, 602] if name == "overview" else [256, 392]) or not size[2]:
            fail("view %s is shown at %r" % (name, size))
        if not img.get_attribute("alt"):
            fail("view %s has no text alternative" % name)


def render(tavrel, skin, work):
    out = {}
    for view in ("all", "composed"):
        subprocess.run([tavrel, "render", "--skin", skin, "--view", view, "--clock", CLOCK, "-o",
                        os.path.join(work, "render_%s.png" % view)], check=True)
    for name in ("menu", "rom", "file", "cheat", "misc", "actcheat"):
        out[name] = os.path.join(work, "render_all_%s.png" % name)
    out["composed"] = os.path.join(work, "render_composed.png")
    return out


def check_widths(browser, shots):
    """No sideways scrolling of the page, and every picture drawn at its own
    size (never resampled), at both widths."""
    for width in (375, 1280):
        browser.set_window_size(width, 1000)
        resampled = browser.execute_script(
            "return Array.from(document.images).filter(i => i.width !== i.naturalWidth ||"
            " i.height !== i.naturalHeight).map(i => [i.id, i.width, i.naturalWidth]);")
        if resampled:
            fail("at %d px pictures are resampled: %r" % (width, resampled))
        inner = browser.execute_script("return window.innerWidth")
        scroll = browser.execute_script("return document.documentElement.scrollWidth")
        if scroll > inner:
            fail("at %d px the page is %d px wide: it scrolls sideways" % (width, scroll))
        path = os.path.join(shots, "preview_page_%d.png" % width)
        browser.save_screenshot(path)
        print("preview_browser: screenshot %s" % path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavrel", required=True)
    parser.add_argument("--skindb")
    parser.add_argument("--base")
    parser.add_argument("--shots")
    args = parser.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver") or (
        "/usr/bin/chromedriver" if os.path.exists("/usr/bin/chromedriver") else None)
    if not chromium or not driver:
        print("preview_browser: SKIP: chromium and chromium-driver are not installed")
        return SKIP
    webdriver, By, WebDriverWait = selenium_modules()

    work = tempfile.mkdtemp(prefix="preview-browser-")
    shots = args.shots or work
    os.makedirs(shots, exist_ok=True)
    server = None
    browser = None
    try:
        skin = os.path.join(work, "skins", "Cat", "shown")
        fx.write_skin(skin, name="Shown Skin", cheat_size=(30, 48))
        good_zip = os.path.join(work, "shown.zip")
        fx.zip_folder(skin, good_zip)
        broken = os.path.join(work, "broken")
        fx.write_skin(broken)
        with open(os.path.join(broken, "menu.bmp"), "wb") as f:
            f.write(b"not a bitmap")
        broken_zip = os.path.join(work, "broken.zip")
        fx.zip_folder(broken, broken_zip)
        base = args.base
        if not base:
            out = os.path.join(work, "out")
            fx.build_database(args.skindb, os.path.join(work, "skins"), out)
            server = fx.Server(args.skindb, out, os.path.join(work, "serve.log"))
            base = server.url("/vantiro/")
        rendered = render(args.tavrel, skin, work)

        browser = start_browser(webdriver, chromium, driver)
        browser.get(base + "preview?clock=" + CLOCK)
        if browser.find_element(By.TAG_NAME, "h1").text != "Skin preview":
            fail("the preview page is not shown at " + base + "preview")
        gallery = browser.find_element(By.CSS_SELECTOR, "#gallery-link a")
        WebDriverWait(browser, 10).until(lambda b: gallery.is_displayed())
        if gallery.get_attribute("href") != base:
            fail("the gallery link leads to %r" % gallery.get_attribute("href"))
        upload(browser, By, WebDriverWait, good_zip, "drawn")
        compare_views(browser, By, work, rendered)
        findings = browser.find_element(By.ID, "findings").text
        if "warning: cheat.bmp: is 30 x 48" not in findings:
            fail("the findings shown are %r" % findings)
        check_widths(browser, shots)

        browser.set_window_size(1280, 900)
        upload(browser, By, WebDriverWait, broken_zip, "does not load")
        findings = browser.find_element(By.ID, "findings").text
        if "error: menu.bmp:" not in findings or browser.find_elements(By.ID, "view-menu"):
            fail("a skin that does not load shows %r" % findings)
        print("preview_browser: the page shows what tavrel render draws, through " + base)
        return 0
    finally:
        if browser:
            browser.quit()
        if server:
            server.stop()
        if shots != work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
