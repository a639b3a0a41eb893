#!/usr/bin/env python3
"""Prints a vantrel-cli --trace file without its times: each exchange's
heading without the time stamp, then what went each way as whole runs of
bytes (a run of received bytes is cut into pieces by when they arrived,
which differs from run to run; the bytes themselves must not)."""
import re
import sys

HEADING = re.compile(r"^(#\d+ .*?)  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+  (.*)$")
CHUNK = re.compile(r"^  \d\d:\d\d:\d\d\.\d+ \+\d+\.\d+ (>>|<<)  ((?:[0-9A-F]{2} )*[0-9A-F]{2})")


def main(path):
    out = []
    direction, data = None, []

    def flush():
        if direction:
            out.append("%s %s" % (direction, " ".join(data)))

    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = CHUNK.match(line)
            if m:
                if m.group(1) != direction:
                    flush()
                    direction, data = m.group(1), []
                data.extend(m.group(2).split())
                continue
            flush()
            direction, data = None, []
            m = HEADING.match(line)
            out.append("%s  %s" % (m.group(1), m.group(2)) if m else line)
    flush()
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
