#!/usr/bin/env python3
"""Writes small seed corpora for the fuzz targets from the demo files.

Usage: make_seeds.py EXAMPLES_DIR OUT_DIR  (makes OUT_DIR/<target>/ folders)
"""
import os
import struct
import sys
import zlib

ex, out = sys.argv[1], sys.argv[2]


def put(target, name, data):
    d = os.path.join(out, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def read(name):
    with open(os.path.join(ex, name), "rb") as f:
        return f.read()


def shrink_log(log, slots):
    """The log with a ring of `slots` slots, all of them in the file."""
    sig, head, data = log[:64], bytearray(log[64:3072]), log[3072:]
    cols = struct.unpack_from("<i", head, 36)[0]
    count = struct.unpack_from("<i", head, 2780)[0]
    struct.pack_into("<i", head, 44, slots - 1)
    struct.pack_into("<i", head, 52, 4 * cols * slots)
    struct.pack_into("<i", head, 2764, 0)
    struct.pack_into("<i", head, 2780, min(count, slots))
    return sig + bytes(head) + data[: 4 * cols * slots]


logs = [read("CN_SA_0%d.LOG" % i) for i in range(1, 5)]
for i, log in enumerate(logs, 1):
    put("binarylog", "head_%d" % i, log[:4096])
    put("binarylog", "small_%d" % i, shrink_log(log, 40))

split = b"#SPLIT#"
put("companions", "binary_set",
    b"\0" + split.join([shrink_log(logs[0], 40), shrink_log(logs[1], 40), logs[2], logs[3]]))


def csv_time(k):
    return b"01.07.2024 10:%02d:00" % k


sampling = b"SENSORWERTE\nZeit" + b"".join(b";L%d" % j for j in range(12)) + b"\n"
for k in range(8):
    sampling += csv_time(k) + b";8.0;20.0;50" * 4 + b"\n"
status = b"STATUS LOG\nZeit;Nr;S;M;U;A\n" + b"".join(
    csv_time(k) + b";%d;1;100;%d;0\n" % (k, 9 + k) for k in range(8))
parameters = b"PARAMETER\nnames\nx;2;45.5;65;-5.5;25;3;15;1.5;0.5;-1.2;0.8;-2;3;13;14;15\n"
memory = b"PARAMETER SDKARTE\nnames\nx;300;a;b;c;d;e;f;g\n"
put("companions", "text_set", b"\1" + split.join([sampling, status, parameters, memory]))
put("zelmaticcsv", "sensor_set", sampling)

for target, name in (("zelmaticcsv", "zelmatic_wintergarten.csv"), ("drymatecsv", "drymate_vis_keller.csv")):
    lines = read(name).split(b"\n")
    put(target, "head", b"\n".join(lines[:40]))
    put(target, "crlf", b"\r\n".join(lines[:20]))

# The project: its record and the first bytes of its first line, for the target's mode 2.
gpx = read("demo.gpx")
n = struct.unpack_from(">I", gpx, 0)[0]
block = gpx[4 + n + 4:]
inner = zlib.decompress(block[4:])
record = bytearray(inner[4:4 + 2048])
struct.pack_into("<i", record, 16, 1)
pos = 4 + 2048
heads = b""
for i in range(1):
    size = struct.unpack_from(">I", inner, pos)[0]
    heads += inner[pos + 4:pos + 4 + 64]
    pos += 4 + size
put("projectfile", "record_one_line", b"\2" + bytes(record) + heads)
put("projectfile", "record_only", b"\1" + struct.pack(">I", 2048) + bytes(record))
