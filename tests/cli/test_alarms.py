"""alarms: what the Cedar's alarm window shows after one tick, from a
scripted instrument with known status words, from one that stays silent,
and every second with --watch until interrupted."""

import json
import os
import signal
import struct

import clitest


def device_float(value):
    """The instruments' float layout: the exponent byte first, the sign in
    the top bit of the second byte, then the mantissa."""
    bits = struct.unpack(">I", struct.pack(">f", value))[0]
    sign, exponent, mantissa = bits >> 31, (bits >> 23) & 0xFF, bits & 0x7FFFFF
    return "%02X%02X%04X" % (exponent, (sign << 7) | (mantissa >> 16), mantissa & 0xFFFF)


F = device_float

# A Cedar set to l/min: the high alarm latched at 120 / 110.5 with delays of
# 300 and 10 s, the low alarm enabled at 2.5 / 10 with 5 and 11 s.
FULL_READ = (
    "\\r\\nv3.12\\r\\nz=0012\\r\\np\\r\\nk=" + F(12.5) + "\\r\\no=" + F(0.0) + "\\r\\nn=" + F(1.0)
    + "\\r\\nf=" + F(42.5) + "\\r\\ni=" + F(3.0) + "\\r\\nt=0001A2B3\\r\\nu=0000\\r\\nm="
    + F(3.785412) + "\\r\\ne=" + F(120.0) + "\\r\\ng=" + F(110.5) + "\\r\\nj=" + F(2.5)
    + "\\r\\nd=" + F(10.0) + "\\r\\np=02000000\\r\\nq=01000000\\r\\n$=2C010000\\r\\n#=0A000000"
    "\\r\\n%=05000000\\r\\n&=0B000000\\r\\n"
)

EXPECTED = {
    "Flow Rate": "12.25",
    "Flow Rate Units": "l/min",
    "Retrieving Data": "grey",
    "Comm Error": "grey",
    "High Alarm Enabled": "green",
    "High Alarm Activated": "red",
    "High Alarm Waiting To Activate": "grey",
    "High Alarm Seconds To Activate": "",
    "High Alarm Waiting To Release": "orange",
    "High Alarm Seconds To Release": "3",
    "High Alarm Latch": "YES",
    "High Alarm Set Point": "120",
    "High Alarm Set Point Delay": "300",
    "High Alarm Release Point": "110.5",
    "High Alarm Release Point Delay": "10",
    "Low Alarm Enabled": "green",
    "Low Alarm Activated": "grey",
    "Low Alarm Waiting To Activate": "orange",
    "Low Alarm Seconds To Activate": "79",
    "Low Alarm Waiting To Release": "grey",
    "Low Alarm Seconds To Release": "",
    "Low Alarm Latch": "NO",
    "Low Alarm Set Point": "2.5",
    "Low Alarm Set Point Delay": "5",
    "Low Alarm Release Point": "10",
    "Low Alarm Release Point Delay": "11",
}


def parse_block(text):
    shown = {}
    for line in text.splitlines():
        label, _, value = line.partition(":")
        shown[label] = value.strip()
    return shown


class Alarms(clitest.CliTestCase):
    def scripted_cedar(self):
        script = os.path.join(self.tmp, "cedar.script")
        with open(script, "w") as f:
            f.write("v\t" + FULL_READ + "\n")
            f.write("h\t\\r\\nh=0A00FF01\\r\\n\n")  # activated, 10 ticks to release
            f.write("l\t\\r\\nl=2C010001\\r\\n\n")  # 300 ticks to activate
            f.write("f\t\\r\\nf=" + F(12.25) + "\\r\\n\n")
        return self.start_sim("--model", "scripted", "--script", script, "--baud", "4800")

    def test_one_tick_as_text_and_json(self):
        sim = self.scripted_cedar()
        text = self.cli("alarms", "--model", "cedar", "--device", sim.path)
        self.assertEqual(text.returncode, 0, text.stderr)
        self.assertEqual(parse_block(text.stdout), EXPECTED)
        # Labels in the window's order, one per line; an empty value leaves
        # no trailing space.
        self.assertEqual([l.partition(":")[0] for l in text.stdout.splitlines()], list(EXPECTED))
        self.assertIn("\nHigh Alarm Seconds To Activate:\n", text.stdout)

        as_json = self.cli("alarms", "--model", "Cedar", "--device", sim.path, "--json")
        self.assertEqual(as_json.returncode, 0, as_json.stderr)
        self.assertEqual(json.loads(as_json.stdout), EXPECTED)

    def test_silent_instrument_lights_the_comm_error_lamp(self):
        sim = self.start_sim("--model", "cedar", "--silent")
        result = self.cli("alarms", "--model", "cedar", "--device", sim.path)
        self.assertEqual(result.returncode, 1)
        shown = parse_block(result.stdout)
        self.assertEqual(shown["Comm Error"], "red")
        self.assertEqual(shown["Retrieving Data"], "blue")
        self.assertEqual(shown["Flow Rate"], "---")
        self.assertEqual(shown["High Alarm Set Point"], "")

    def test_usage(self):
        for args, message in (
            (["--model", "alder", "--demo"], "the Alder has no alarms"),
            (["--demo"], "no model given"),
            (["--model", "cedar", "--demo", "--every"], "unknown argument '--every'"),
        ):
            with self.subTest(args=args):
                result = self.cli("alarms", *args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
        self.assertIn("alarms", self.cli("--help").stdout)

    def test_watch_repeats_until_interrupted(self):
        watch = self.start(
            [clitest.CLI, "alarms", "--model", "cedar", "--demo", "--watch", "--json"], "watch"
        )
        blocks = []
        for _ in range(3):
            line = clitest._read_line(watch.proc.stdout, 10)
            self.assertIsNotNone(line, watch.log())
            blocks.append(json.loads(line))
        for block in blocks:
            self.assertEqual(list(block), list(EXPECTED))
            self.assertEqual(block["Comm Error"], "grey")
            self.assertEqual(block["High Alarm Enabled"], "green")
            self.assertRegex(block["Flow Rate"], r"^-?\d+\.\d\d$")
        watch.proc.send_signal(signal.SIGINT)
        self.assertEqual(watch.proc.wait(10), 0, watch.log())


if __name__ == "__main__":
    clitest.main()
