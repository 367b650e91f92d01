#!/usr/bin/env python3
"""Instructions per FastCGI request under callgrind, for this build and
another: one process, one kept connection (a socket pair as its standard
input, as an inetd-style start hands it over), N requests of one kind, minus
a run of one request to take out the start-up.
    bench/fastcgi_instructions.py OURS BASELINE [N]"""
import os, re, socket, struct, subprocess, sys, tempfile

def record(kind, rid, content=b""):
    return struct.pack(">BBHHBB", 1, kind, rid, len(content), 0, 0) + content

def pairs(items):
    out = b""
    for k, v in items:
        for part in (k, v):
            n = len(part)
            out += bytes([n]) if n < 128 else struct.pack(">I", n | 0x80000000)
        out += k + v
    return out

def request(rid, params, body=b""):
    s = record(1, rid, struct.pack(">HB5x", 1, 1)) + record(4, rid, pairs(params)) + record(4, rid)
    return s + (record(5, rid, body) if body else b"") + record(5, rid)

CALL = (b'{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_current_time",'
        b'"arguments":{"timezone":"Europe/Berlin"}}}')
KINDS = {
    "action=current": ([(b"REQUEST_METHOD", b"GET"), (b"QUERY_STRING", b"action=current&timezone=Europe%2FBerlin")], b""),
    "/mcp tools/call": ([(b"REQUEST_METHOD", b"POST"), (b"PATH_INFO", b"/mcp"), (b"CONTENT_TYPE", b"application/json"),
                         (b"HTTP_HOST", b"localhost"), (b"CONTENT_LENGTH", str(len(CALL)).encode())], CALL),
}

def instructions(exe, params, body, n):
    ours, theirs = socket.socketpair()
    out = tempfile.mktemp()
    env = {"TZ": "UTC", "KD_TIME_NOW": "2025-06-01T12:00:00Z"}
    p = subprocess.Popen(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", exe, "--fastcgi"],
                         stdin=theirs, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    theirs.close()
    for i in range(n):
        ours.sendall(request(1, params, body))
        got = b""
        while not got.endswith(record(3, 1, bytes(8))):  # END_REQUEST, complete
            chunk = ours.recv(65536)
            if not chunk:
                raise SystemExit("the process closed the connection")
            got += chunk
    ours.close()
    p.wait()
    total = subprocess.run(["callgrind_annotate", out], capture_output=True, text=True).stdout
    os.unlink(out)
    return int(re.search(r"([\d,]+)\s+\(100\.0%\)\s+PROGRAM TOTALS", total).group(1).replace(",", ""))

def main():
    ours, baseline = sys.argv[1], sys.argv[2]
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    print(f"{'request':<18} {'ours/request':>14} {'baseline/request':>17} {'ratio':>6}")
    for name, (params, body) in KINDS.items():
        per = [(instructions(exe, params, body, n) - instructions(exe, params, body, 1)) // (n - 1) for exe in (ours, baseline)]
        print(f"{name:<18} {per[0]:>14} {per[1]:>17} {per[1] / per[0]:>6.2f}")

main()
