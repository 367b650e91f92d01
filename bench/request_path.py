#!/usr/bin/env python3
"""The functions and source files one request runs through, under callgrind:
a FastCGI tools/call to /mcp on a kept connection and a stdio tools/call,
each run once and not at all, the functions only the first run entered. Needs
builds with debug information (RelWithDebInfo) for the file names.
    bench/request_path.py OURS_EXE BASELINE_EXE"""
import os, re, socket, struct, subprocess, sys, tempfile
def record(kind, rid, content=b""):
    return struct.pack(">BBHHBB", 1, kind, rid, len(content), 0, 0) + content
def pairs(items):
    out=b""
    for k,v in items: out += bytes([len(k)]) + (bytes([len(v)]) if len(v)<128 else struct.pack(">I", len(v)|0x80000000)) + k + v
    return out
CALL=b'{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_current_time","arguments":{"timezone":"Europe/Berlin"}}}'
params=[(b"REQUEST_METHOD",b"POST"),(b"PATH_INFO",b"/mcp"),(b"CONTENT_TYPE",b"application/json"),(b"HTTP_HOST",b"localhost"),(b"CONTENT_LENGTH",str(len(CALL)).encode())]
def req(): return record(1,1,struct.pack(">HB5x",1,1))+record(4,1,pairs(params))+record(4,1)+record(5,1,CALL)+record(5,1)
def funcs(exe, mode, n):
    out=tempfile.mktemp()
    env={"TZ":"UTC","KD_TIME_NOW":"2025-06-01T12:00:00Z"}
    if mode=="fastcgi":
        a,b=socket.socketpair()
        p=subprocess.Popen(["valgrind","--tool=callgrind",f"--callgrind-out-file={out}",exe,"--fastcgi"],stdin=b,stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL,env=env)
        b.close()
        for i in range(n):
            a.sendall(req()); got=b""
            while not got.endswith(record(3,1,bytes(8))): got+=a.recv(65536)
        a.close(); p.wait()
    else:
        line=b'{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_current_time","arguments":{"timezone":"Europe/Berlin"}}}\n'
        subprocess.run(["valgrind","--tool=callgrind",f"--callgrind-out-file={out}",exe,"--mcp"],input=line*n,stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL,env=env)
    txt=subprocess.run(["callgrind_annotate","--threshold=100",out],capture_output=True,text=True).stdout
    os.unlink(out)
    fs=set()
    for l in txt.splitlines():
        m=re.match(r"\s*[\d,]+ \([^)]*\)\s+(\S+?):(.+?) \[",l)
        if m: fs.add((m.group(1),m.group(2)))
    return fs
for label, exe in [("ours", sys.argv[1]), ("baseline", sys.argv[2])]:
    for mode in ("fastcgi","stdio"):
        one=funcs(exe,mode,1); zero=funcs(exe,mode,0)
        allf=one - zero
        req_f=[f for f in allf if f[0] != "???" and "_deps" not in f[0] and not f[0].startswith("/usr") and "yyjson" not in f[0]]
        files={"/".join(f[0].split("/")[-2:]) for f in req_f}
        print(label, mode, "all functions", len(allf), "project functions", len(req_f), "files", len(files))
