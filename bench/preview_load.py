#!/usr/bin/env python3
"""Load for bench/preview_service.sh; prints one JSON line
{"rps": ..., "p50_ms": ..., "p99_ms": ..., "failed": ...}.

preview_load.py previews PORT ZIP_DIR REQUESTS CONCURRENCY [retry]
    POSTs the ZIPs (round robin) to 127.0.0.1:PORT/vantiro/preview, each
    client on a kept-alive connection of its own. With "retry" each client
    is a user of its own (source address 127.0.7.N) who sends a refused
    upload again after the Retry-After the answer asks for, or 50 ms: its
    latency runs from the first try to the preview.
preview_load.py processes CORES TAVREL SKIN_LIST REQUESTS CONCURRENCY
    runs `tavrel render --view composed` and then `tavrel check` on the skin
    folders listed in SKIN_LIST (round robin) as separate processes pinned
    to CORES; one request is the two of them."""
import http.client
import json
import os
import subprocess
import sys
import tempfile
import threading
import time


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100.0 * (len(values) - 1))))]


def run(requests, concurrency, one):
    latencies, failed = [], [0]
    lock = threading.Lock()
    counter = iter(range(requests))

    def client(index):
        state = {}
        while True:
            with lock:
                i = next(counter, None)
            if i is None:
                return
            started = time.perf_counter()
            ok = one(i, state)
            took = time.perf_counter() - started
            with lock:
                latencies.append(took)
                failed[0] += 0 if ok else 1

    threads = [threading.Thread(target=client, args=(c,)) for c in range(concurrency)]
    started = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    wall = time.perf_counter() - started
    return {"rps": round(requests / wall, 2), "p50_ms": round(percentile(latencies, 50) * 1e3, 1),
            "p99_ms": round(percentile(latencies, 99) * 1e3, 1), "failed": failed[0]}


class FromAddress(http.client.HTTPConnection):
    def __init__(self, port, source):
        super().__init__("127.0.0.1", port, timeout=60, source_address=(source, 0))


def previews(port, zip_dir, requests, concurrency, retry=False):
    zips = []
    for name in sorted(os.listdir(zip_dir)):
        with open(os.path.join(zip_dir, name), "rb") as f:
            zips.append(f.read())

    def connect(state):
        if not retry:
            return http.client.HTTPConnection("127.0.0.1", port, timeout=60)
        if "source" not in state:
            with lock:
                sources.append(None)
                state["source"] = "127.0.7.%d" % len(sources)
        return FromAddress(port, state["source"])

    def once(i, state):
        if "c" not in state:
            state["c"] = connect(state)
        try:
            state["c"].request("POST", "/vantiro/preview?clock=12:00:00", body=zips[i % len(zips)],
                               headers={"Content-Type": "application/zip"})
            response = state["c"].getresponse()
            response.read()
            return response.status, response.getheader("Retry-After")
        except (OSError, http.client.HTTPException):
            state.pop("c").close()
            return 0, None

    def one(i, state):
        for _ in range(200 if retry else 1):
            status, after = once(i, state)
            if status != 503 or not retry:
                return status == 200
            time.sleep(min(float(after or 0.05), 1.0))
        return False

    lock, sources = threading.Lock(), []
    return run(requests, concurrency, one)


def processes(cores, tavrel, skin_list, requests, concurrency):
    with open(skin_list) as f:
        skins = [line.strip() for line in f if line.strip()]
    out = tempfile.mkdtemp(prefix="preview-bench-")

    def one(i, state):
        skin = skins[i % len(skins)]
        png = os.path.join(out, "%d.png" % i)
        render = subprocess.run(["taskset", "-c", cores, tavrel, "render", "--skin", skin,
                                 "--view", "composed", "--clock", "12:00:00", "-o", png],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check = subprocess.run(["taskset", "-c", cores, tavrel, "check", "--json", skin],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if os.path.exists(png):
            os.unlink(png)
        return render.returncode == 0 and check.returncode in (0, 1)

    result = run(requests, concurrency, one)
    os.rmdir(out)
    return result


if __name__ == "__main__":
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "previews":
        print(json.dumps(previews(int(args[0]), args[1], int(args[2]), int(args[3]),
                                  len(args) > 4 and args[4] == "retry")))
    else:
        print(json.dumps(processes(args[0], args[1], args[2], int(args[3]), int(args[4]))))
