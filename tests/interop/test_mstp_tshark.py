#!/usr/bin/env python3
"""Our MS/TP frames through an independent decoder.

The capture tool runs a whole readback against the simulated BACnet meter and
writes the line's frames as a capture; tshark's MS/TP and BACnet dissectors
decode it. Every request must be a good Data Expecting Reply frame asking the
objects in the readback's order, every reply a good ComplexACK echoing its
request, and the names tshark reads must be the names our reader listed.

usage: test_mstp_tshark.py MSTP_CAPTURE [TSHARK]
"""
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
FIELDS = [
    "mstp.frame_type", "mstp.dst", "mstp.src", "mstp.checksum.status",
    "bacapp.type", "bacapp.invoke_id", "bacapp.confirmed_service",
    "bacapp.objectType", "bacapp.instance_number", "bacapp.property_identifier",
]

DEVICE = ("8", "3000001")
OBJECTS = [("0", str(i)) for i in range(1, 6)] + [("2", str(i)) for i in range(1, 18)]


def expected_requests():
    asked = [DEVICE + ("77",)]
    for obj in OBJECTS:
        asked += [obj + ("77",), obj + ("85",), obj + ("117",)]
    return asked


def decode(tshark, capture):
    out = subprocess.run(
        [tshark, "-r", capture, "-T", "fields", "-E", "occurrence=a", "-E", "separator=|"]
        + [arg for f in FIELDS for arg in ("-e", f)],
        check=True, capture_output=True, text=True).stdout
    return [dict(zip(FIELDS, line.split("|"))) for line in out.splitlines()]


def details(tshark, capture, prop, label):
    """The values tshark shows under `label` in the ComplexACKs for `prop`."""
    out = subprocess.run([tshark, "-r", capture, "-V", "-Y",
                          "bacapp.type == 3 && bacapp.property_identifier == %d" % prop],
                         check=True, capture_output=True, text=True).stdout
    return [line.strip()[len(label):].strip() for line in out.splitlines()
            if line.strip().startswith(label)]


# Our unit texts by number, as the readback's table has them.
UNIT_TEXTS = {19: "KWH", 48: "KW", 64: "degrees F", 83: "gal", 89: "gpm", 95: "",
              146: "MWH", 147: "KBTU", 157: "KBTU/Hr", 159: "ms", 186: "Kg/m3",
              513: "gph", 514: "ft3/hr", 515: "KBtu/min", 516: "Galx100", 517: "Galx1000"}


def main():
    capture_tool = sys.argv[1]
    tshark = sys.argv[2] if len(sys.argv) > 2 else shutil.which("tshark")
    if not tshark or not os.path.exists(tshark):
        print("tshark is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        capture = os.path.join(tmp, "readback.pcap")
        run = subprocess.run([capture_tool, capture], capture_output=True, text=True)
        check(run.returncode == 0, "the readback did not run to its end: " + run.stderr)
        lines = run.stdout.splitlines()
        packets = decode(tshark, capture)
        requests, replies = packets[0::2], packets[1::2]
        asked = expected_requests()
        check(len(requests) == len(asked) == len(replies),
              f"{len(requests)} requests and {len(replies)} replies for {len(asked)} reads")
        for i, (req, rep, want) in enumerate(zip(requests, replies, asked)):
            where = f"exchange {i + 1} {want}"
            check(req["mstp.frame_type"] == "5" and req["mstp.dst"] == "1"
                  and req["mstp.src"] == "0", where + ": request header " + str(req))
            check(req["mstp.checksum.status"] == "1,1", where + ": request CRCs " + str(req))
            check(req["bacapp.type"] == "0" and req["bacapp.invoke_id"] == "5"
                  and req["bacapp.confirmed_service"] == "12", where + ": request APDU " + str(req))
            got = (req["bacapp.objectType"], req["bacapp.instance_number"],
                   req["bacapp.property_identifier"])
            check(got == want, where + f": request asks {got}")
            check(rep["mstp.frame_type"] == "6" and rep["mstp.dst"] == "0"
                  and rep["mstp.src"] == "1", where + ": reply header " + str(rep))
            check(rep["mstp.checksum.status"] == "1,1", where + ": reply CRCs " + str(rep))
            check(rep["bacapp.type"] == "3" and rep["bacapp.invoke_id"] == "5",
                  where + ": reply APDU " + str(rep))
            echoed = (rep["bacapp.objectType"], rep["bacapp.instance_number"],
                      rep["bacapp.property_identifier"])
            check(echoed == want, where + f": reply echoes {echoed}")
        # Our reader's names, values and units are those in the replies.
        ours = [lines[0]] + [line.split(" = ")[0] for line in lines[1:]]
        theirs = details(tshark, capture, 77, "Object Name:")
        check(ours == theirs, f"names: ours {ours}, tshark's {theirs}")
        values = ["%f" % float(v) for v in details(tshark, capture, 85, "Present Value (real):")]
        ours = [line.split(" = ")[1].split(" ")[0] for line in lines[1:]]
        check(ours == values, f"values: ours {ours}, tshark's {values}")
        numbers = [int(u.rsplit("(", 1)[1].rstrip(")")) for u in details(tshark, capture, 117, "units:")]
        texts = [UNIT_TEXTS.get(n, "?%d" % n) for n in numbers]
        ours = [line.split(" = ")[1].split(" ", 1)[1] for line in lines[1:]]
        check(ours == texts, f"units: ours {ours}, tshark's {numbers}")
        check(513 in numbers, "no two-octet units in the capture")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
