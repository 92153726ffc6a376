#!/usr/bin/env python3
"""nginx (Debian's) on 127.0.0.1 in front of the skin database: the published
folder served as static files, PATH/preview proxied to two `tavrel-skindb
serve --previews` processes. Through nginx: `tavrel skins list` and `tavrel
skins install`, previews spread over both services (and answered with one of
them gone), and the browser tests. Exit code 77 when the browser part could
not run (Chromium missing); everything else has passed by then.

usage: preview_nginx_test.py TAVREL TAVREL_SKINDB [SHOTS_DIR]"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import preview_fixture as fx  # noqa: E402


HOSTILE = "<script>alert(1)</script>"


def fail(message):
    print("preview_nginx: FAIL: " + message)
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_nginx(work, out, previews):
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    with open(os.path.join(HERE, "nginx_front.conf")) as f:
        conf = f.read()
    for _ in range(5):
        port = free_port()
        text = (conf.replace("@WORK@", work).replace("@OUT@", out).replace("@PORT@", str(port))
                .replace("@PREVIEW_A@", str(previews[0])).replace("@PREVIEW_B@", str(previews[1])))
        path = os.path.join(work, "nginx.conf")
        with open(path, "w") as f:
            f.write(text)
        process = subprocess.Popen([nginx, "-p", work, "-c", path], stderr=subprocess.DEVNULL)
        for _ in range(100):
            time.sleep(0.05)
            if process.poll() is not None:
                break
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                return process, port
            except OSError:
                continue
        if process.poll() is None:
            process.kill()
        process.wait()
    fail("nginx did not start (see %s/nginx-error.log)" % work)


def run(command, **kw):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            **kw)
    if result.returncode != 0:
        fail("%s: exit %d: %s" % (" ".join(command), result.returncode, result.stderr))
    return result.stdout


def check_skins_commands(tavrel, url, work, skin):
    cache = os.path.join(work, "cache")
    categories = run([tavrel, "skins", "list", "--skindb", url, "--cache", cache])
    if "Cat" not in categories:
        fail("the categories through nginx: %r" % categories)
    listed = run([tavrel, "skins", "list", "--category", "Cat", "--skindb", url, "--cache", cache])
    skin_id = listed.split("\t")[0].strip()
    if "Behind Nginx" not in listed or not skin_id:
        fail("the skins through nginx: %r" % listed)
    to = os.path.join(work, "installed")
    xml = run([tavrel, "skins", "install", skin_id, "--to", to, "--skindb", url, "--cache",
               cache]).strip().splitlines()[-1]
    for name in os.listdir(skin):
        with open(os.path.join(skin, name), "rb") as a, \
                open(os.path.join(os.path.dirname(xml), name), "rb") as b:
            if a.read() != b.read():
                fail("%s installed through nginx differs from the published one" % name)


def check_previews(nginx_port, servers, zip_bytes):
    for _ in range(6):
        status, answer, _ = fx.post(nginx_port, zip_bytes, "?clock=08:00:00")
        if status != 200 or "overview" not in answer:
            fail("a preview through nginx answered %d" % status)
    # The services write their log lines within a few milliseconds of the
    # answer: wait until all six are there.
    deadline = time.monotonic() + 5
    while True:
        counts = [sum(" POST /vantiro/preview 200 " in line for line in s.log_lines())
                  for s in servers]
        if sum(counts) >= 6 or time.monotonic() > deadline:
            break
        time.sleep(0.02)
    if min(counts) == 0:
        fail("nginx did not spread the previews over both services: %r" % counts)
    print("preview_nginx: 6 previews through nginx, answered by the services %r" % counts)


def main():
    tavrel, skindb = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    if not (shutil.which("nginx") or os.path.exists("/usr/sbin/nginx")):
        fail("nginx is not installed (scripts/setup installs it)")
    work = tempfile.mkdtemp(prefix="preview-nginx-")
    # nginx started as root reads the files as its worker user (nobody).
    os.chmod(work, 0o755)
    servers, nginx = [], None
    try:
        skin = os.path.join(work, "skins", "Cat", "behind")
        fx.write_skin(skin, name="Behind Nginx")
        # A name that is markup, for the gallery's test: a CDATA section is
        # the one way to a "<" past the skin loader's repairs.
        fx.write_skin(os.path.join(work, "skins", "Odd", "hostile"),
                      name="<![CDATA[" + HOSTILE + "]]>")
        out = os.path.join(work, "out")
        fx.build_database(skindb, os.path.join(work, "skins"), out)
        zip_path = os.path.join(work, "behind.zip")
        fx.zip_folder(skin, zip_path)
        with open(zip_path, "rb") as f:
            zip_bytes = f.read()
        servers = [fx.Server(skindb, out, os.path.join(work, "serve%d.log" % i)) for i in (1, 2)]
        nginx, port = start_nginx(work, out, [s.port for s in servers])
        base = "http://127.0.0.1:%d/vantiro/" % port

        check_skins_commands(tavrel, base, work, skin)
        check_previews(port, servers, zip_bytes)

        code = 0
        browser = subprocess.run([sys.executable, os.path.join(HERE, "preview_browser.py"),
                                  "--tavrel", tavrel, "--base", base] +
                                 (["--shots", shots] if shots else []))
        if browser.returncode not in (0, 77):
            fail("the preview page through nginx failed")
        code = browser.returncode
        # The gallery's own browser test (tests/web/gallery_browser.py, when
        # the tree has it): the same published pages, through nginx.
        gallery = os.path.join(HERE, "gallery_browser.py")
        if os.path.exists(gallery) and code == 0:
            python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
            result = subprocess.run([python, gallery, "--base", base, "--out", out, "--shots",
                                     os.path.join(shots or work, "gallery"),
                                     "--hostile-name", HOSTILE])
            if result.returncode not in (0, 77):
                fail("the gallery through nginx failed")
            print("preview_nginx: the gallery's browser test passed through nginx"
                  if result.returncode == 0 else "preview_nginx: the gallery's test skipped")

        # One service gone: nginx sends every preview to the other.
        servers[0].stop()
        status, _, _ = fx.post(port, zip_bytes)
        if status != 200:
            fail("with one service stopped a preview answered %d" % status)
        print("preview_nginx: skins list/install, previews and the page work through nginx")
        return code
    finally:
        if nginx:
            nginx.terminate()
            nginx.wait()
        for s in servers:
            s.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
