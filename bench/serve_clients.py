#!/usr/bin/env python3
"""Client side of bench/serve_vs_nginx.sh.

  serve_clients.py latency PORT PATH COUNT idle|trickle
      opens COUNT connections from ten loopback addresses (idle, or sending
      one byte of a request head every 500 ms), then times 200 normal
      requests for PATH from 127.0.0.1, each on a new connection; prints
      "p50 p99 max" in milliseconds.
  serve_clients.py rss PORT PATH PID...
      14 clients ask for PATH and read it slowly (16 KiB every 100 ms);
      after 3 s prints the summed resident memory of the PIDs in MB.
"""
import socket
import sys
import threading
import time


def connect(port, source="127.0.0.1"):
    s = socket.socket()
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def request(path):
    return f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n".encode()


def latency(port, path, count, kind):
    held = [connect(port, f"127.0.5.{1 + i // 30}") for i in range(count)]
    stop = threading.Event()
    if kind == "trickle":
        def trickle():
            head = request(path)
            for at in range(len(head) - 2):
                for s in held:
                    try:
                        s.send(head[at:at + 1])
                    except OSError:
                        pass
                if stop.wait(0.5):
                    return
        threading.Thread(target=trickle, daemon=True).start()
    time.sleep(0.5)
    times = []
    for _ in range(200):
        start = time.perf_counter()
        s = connect(port)
        s.sendall(request(path))
        while s.recv(65536):
            pass
        s.close()
        times.append((time.perf_counter() - start) * 1000)
    stop.set()
    for s in held:
        s.close()
    times.sort()
    print(f"{times[len(times) // 2]:.2f} {times[int(len(times) * 0.99) - 1]:.2f} {times[-1]:.2f}")


def rss(port, path, pids):
    clients = []
    for _ in range(14):
        s = connect(port)
        s.sendall(request(path))
        clients.append(s)
    end = time.time() + 3
    while time.time() < end:
        for s in clients:
            s.recv(16384)
        time.sleep(0.1)
    total = 0
    for pid in pids:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    total += int(line.split()[1])
    for s in clients:
        s.close()
    print(f"{total / 1024:.1f}")


if __name__ == "__main__":
    mode, port, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if mode == "latency":
        latency(port, path, int(sys.argv[4]), sys.argv[5])
    else:
        rss(port, path, sys.argv[4:])
