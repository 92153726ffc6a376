#!/usr/bin/env python3
"""Drives headless Chromium through a published skin gallery served at
--base: the content types of the gallery's files, the front page, a
category (with the name filter), a skin page whose pictures all load, the
ZIP download compared byte for byte with OUT_DIR's file, a skin whose name
is markup (--hostile-name) shown as text with no script run, and every page
at 375 and 1280 pixels wide without sideways scrolling, with screenshots in
--shots. Runnable on its own against any server of the folder.

Usage: gallery_browser.py --base URL --out OUT_DIR --shots DIR [--hostile-name TEXT]
Exits 0 when all holds, 1 naming what failed, 77 when Chromium, its driver
or Selenium is missing.
"""
import argparse
import os
import shutil
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

try:
    from selenium import webdriver
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    print("SKIP: python3-selenium is not installed", file=sys.stderr)
    sys.exit(77)

SKIP = 77
faults = []


def expect(condition, what):
    if not condition:
        faults.append(what)
        print(f"FAIL: {what}", file=sys.stderr)
    return condition


def start_browser(downloads):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        print("SKIP: chromium or chromium-driver is not installed", file=sys.stderr)
        sys.exit(SKIP)
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-first-run", "--disable-extensions", "--window-size=1280,900",
                f"--user-data-dir={downloads}/profile"):
        options.add_argument(arg)
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    driver.execute_cdp_cmd("Page.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    return driver


def check_content_types(base):
    for path, wanted in (("", "text/html"), ("index.html", "text/html"),
                         ("gallery.css", "text/css"), ("gallery.js", "text/javascript")):
        with urllib.request.urlopen(base + path) as answer:
            kind = answer.headers.get("Content-Type", "")
            expect(kind.startswith(wanted), f"{base + path}: Content-Type {kind!r}, not {wanted}")


def no_alert(driver, where):
    try:
        text = driver.switch_to.alert.text
        expect(False, f"{where}: a script opened an alert ({text!r})")
    except NoAlertPresentException:
        pass


def pictures_load(driver, where):
    broken = driver.execute_script(
        "return Array.from(document.images).filter(i => !i.complete || i.naturalWidth === 0)"
        ".map(i => i.getAttribute('src'));")
    expect(not broken, f"{where}: pictures that do not load: {broken}")


def shoot(driver, shots, name):
    """Screenshots at 375 and 1280 pixels wide, the whole page; fails when
    the page scrolls sideways at either width, or a picture is drawn at
    another size than its own (resampled)."""
    for width in (375, 1280):
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": 800, "deviceScaleFactor": 1, "mobile": width < 600})
        time.sleep(0.2)
        resampled = driver.execute_script(
            "return Array.from(document.images).filter(i => i.width !== i.naturalWidth ||"
            " i.height !== i.naturalHeight).map(i => [i.getAttribute('src'), i.width,"
            " i.naturalWidth]);")
        expect(not resampled, f"{name}: pictures resampled at {width} px: {resampled}")
        wide = driver.execute_script("return document.documentElement.scrollWidth;")
        expect(wide <= width, f"{name}: {wide} px wide at a {width} px window")
        tall = min(driver.execute_script("return document.documentElement.scrollHeight;"), 6000)
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": tall, "deviceScaleFactor": 1, "mobile": width < 600})
        time.sleep(0.2)
        driver.save_screenshot(os.path.join(shots, f"{name}-{width}.png"))
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def wait_for_download(folder, name, seconds=20):
    path = os.path.join(folder, name)
    deadline = time.time() + seconds
    while time.time() < deadline:
        if os.path.isfile(path) and not os.path.exists(path + ".crdownload"):
            return path
        time.sleep(0.1)
    return None


def check_category_and_skin(driver, args, downloads):
    driver.find_element(By.CSS_SELECTOR, "ul.categories a").click()
    cards = driver.find_elements(By.CSS_SELECTOR, ".cards > li")
    expect(len(cards) > 0, "the first category lists no skins")
    pictures_load(driver, "category page")
    shoot(driver, args.shots, "category")
    box = driver.find_element(By.ID, "filter")
    expect(box.is_displayed(), "the name filter is not shown with the script on")
    first = cards[0].get_attribute("data-name")
    box.send_keys(first)
    shown = [c for c in cards if c.is_displayed()]
    expect(0 < len(shown) <= len(cards) and all(first.lower() in c.get_attribute("data-name").lower()
                                                 for c in shown),
           f"filtering by {first!r} shows {len(shown)} of {len(cards)} skins")
    # Keys rather than clear(): the filter follows input events.
    box.send_keys(Keys.BACKSPACE * len(first))
    expect(all(c.is_displayed() for c in cards), "an emptied filter does not show every skin")
    cards[0].find_element(By.CSS_SELECTOR, "h2 a").click()
    expect(driver.find_element(By.TAG_NAME, "h1").text.startswith(first.strip()[:10]),
           "the skin page is not the skin chosen")
    pictures_load(driver, "skin page")
    sizes = driver.execute_script(
        "return Array.from(document.images).map(i => [i.naturalWidth, i.naturalHeight]);")
    expect([792, 602] in sizes and sizes.count([256, 392]) == 6,
           f"the skin page's pictures are {sizes}, not the overview and six views")
    shoot(driver, args.shots, "skin")
    # The preview page is linked exactly when the server offers one.
    try:
        urllib.request.urlopen(urllib.request.Request(args.base + "preview", method="HEAD"))
        offered = True
    except urllib.error.HTTPError:
        offered = False
    preview = driver.find_element(By.ID, "preview-link")
    deadline = time.time() + 5
    while preview.is_displayed() != offered and time.time() < deadline:
        time.sleep(0.1)
    expect(preview.is_displayed() == offered,
           f"the preview link is {'hidden' if offered else 'shown'}, the server "
           f"{'offers' if offered else 'offers no'} preview page")
    link = driver.find_element(By.CSS_SELECTOR, "a[download]")
    name = urllib.parse.unquote(link.get_attribute("href").rsplit("/", 1)[1])
    saved = link.get_attribute("download")
    expect(saved == first.strip() + ".zip", f"the archive downloads as {saved!r}")
    link.click()
    got = wait_for_download(downloads, saved)
    if expect(got is not None, f"the download of {saved} did not arrive"):
        with open(got, "rb") as a, open(os.path.join(args.out, "skinzip", name), "rb") as b:
            expect(a.read() == b.read(), f"the downloaded {saved} differs from OUT_DIR's")


def check_hostile(driver, args):
    driver.get(args.base)
    card = [c for c in driver.find_elements(By.CSS_SELECTOR, ".cards > li")
            if c.get_attribute("data-name") == args.hostile_name]
    if not expect(card, f"the front page does not list {args.hostile_name!r}"):
        return
    no_alert(driver, "front page")
    card[0].find_element(By.CSS_SELECTOR, "h3 a").click()
    no_alert(driver, "the hostile skin's page")
    heading = driver.find_element(By.TAG_NAME, "h1").text
    expect(args.hostile_name in heading, f"the page's heading is {heading!r}")
    scripts = driver.execute_script(
        "return Array.from(document.scripts).map(s => s.getAttribute('src'));")
    expect(scripts == ["../gallery.js"], f"the page holds the scripts {scripts}")
    shoot(driver, args.shots, "hostile")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--base", required=True, help="the gallery's address, ending in /")
    parser.add_argument("--out", required=True, help="the published OUT_DIR")
    parser.add_argument("--shots", required=True, help="folder for the screenshots")
    parser.add_argument("--hostile-name", help="a skin name that is markup")
    args = parser.parse_args()
    if not args.base.endswith("/"):
        args.base += "/"
    os.makedirs(args.shots, exist_ok=True)
    check_content_types(args.base)
    downloads = tempfile.mkdtemp(prefix="gallery-browser-")
    driver = start_browser(downloads)
    try:
        driver.get(args.base)
        expect(driver.find_element(By.TAG_NAME, "h1").text == "Vantiro skins",
               "the front page's heading")
        pictures_load(driver, "front page")
        shoot(driver, args.shots, "index")
        check_category_and_skin(driver, args, downloads)
        if args.hostile_name:
            check_hostile(driver, args)
    finally:
        driver.quit()
        shutil.rmtree(downloads, ignore_errors=True)
    print(f"{len(faults)} faults; screenshots in {args.shots}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
