"""The network tools end to end: the network meters' port settings read and
set through vantrel-sim or the demo, and the N2 address change, which later
commands follow with --n2-address."""

import os
import re

import clitest

# The bytes of a sent chunk in a trace listing.
SENT = re.compile(r"(?m)^  \S+ \+\S+ >>  ((?:[0-9A-F]{2} ?)+)")


class PortSettings(clitest.CliTestCase):
    def settings(self, variant, *args, device=None):
        target = ("--device", device) if device else ("--demo",)
        return self.cli("port-settings", "--model", "dune", "--variant", variant, *target, *args)

    def test_each_meter_shows_what_its_dialog_shows(self):
        cases = (
            ("bn", ["Current Address: 17", "Current Baud Rate: 38400"]),
            ("mb", ["Current Address: 17", "Current Baud Rate: 38400", "Current Format: RTU"]),
        )
        for variant, lines in cases:
            with self.subTest(variant=variant):
                result = self.settings(variant)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.splitlines(), lines)

    def test_settings_are_kept_by_the_instrument(self):
        sim = self.start_sim("--model", "dune", "--variant", "mb")
        set_ = self.settings("mb", "--address", "42", "--bit-rate", "19200", "--format", "ASCII",
                             device=sim.path)
        self.assertEqual(set_.returncode, 0, set_.stderr)
        again = self.settings("mb", "--json", device=sim.path)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout.strip(),
                         '{"Address": "42", "BaudRate": "19200", "Format": "ASCII"}')
        self.assertEqual(sim.stop(), 0)

    def test_address_takes_the_range_of_the_instruments_setting(self):
        """0 to 255, as the meter's NetworkAddress: 0 goes out too (whether
        the meter keeps it is its own business; this simulated one does
        not), and the port reading 0 back as 1 is said."""
        sim = self.start_sim("--model", "dune", "--variant", "bn")
        taken = self.settings("bn", "--address", "255", device=sim.path)
        self.assertEqual(taken.returncode, 0, taken.stderr)
        self.assertEqual(taken.stdout.splitlines()[0], "Current Address: 255")
        trace = os.path.join(self.tmp, "trace.txt")
        zero = self.settings("bn", "--address", "0", "--trace", trace, device=sim.path)
        self.assertIn("note: the port reads address 0 back as 1", zero.stderr)
        with open(trace) as f:
            sent = b"".join(bytes.fromhex(m.group(1)) for m in SENT.finditer(f.read()))
        self.assertIn(b"A=0\r", sent)
        self.assertEqual(zero.stdout.splitlines()[0], "Current Address: 255")
        self.assertEqual(zero.returncode, 1)
        self.assertIn("the instrument did not take address 0", zero.stderr)
        refused = self.settings("bn", "--address", "256")
        self.assertEqual(refused.returncode, 2)
        self.assertIn("--address takes 0 to 255", refused.stderr)

    def test_a_setting_the_instrument_did_not_take_fails(self):
        # The plain Dune has no network port: every read shows Err.
        sim = self.start_sim("--model", "dune", "--variant", "plain")
        result = self.settings("bn", "--address", "5", device=sim.path)
        self.assertEqual(result.returncode, 1)
        self.assertIn("Current Address: Err", result.stdout)

    def test_usage_errors(self):
        for args in (("--format", "RTU"), ("--bit-rate", "4800"), ("--address", "256"),
                     ("--address", "-1"), ("--address",), ("--speed", "1")):
            with self.subTest(args=args):
                result = self.settings("bn", *args)
                self.assertEqual(result.returncode, 2, result.stderr)
        plain = self.settings("plain")
        self.assertEqual(plain.returncode, 2)
        alder = self.cli("port-settings", "--model", "alder", "--demo")
        self.assertEqual(alder.returncode, 2)
        self.assertIn("has no network port", alder.stderr)


class N2Address(clitest.CliTestCase):
    def test_the_new_address_is_where_the_meter_answers(self):
        sim = self.start_sim("--model", "dune", "--variant", "n2")
        moved = self.cli("n2-set-address", "--model", "dune", "--variant", "n2",
                         "--device", sim.path, "--from", "248", "--to", "5")
        self.assertEqual(moved.returncode, 0, moved.stderr)
        self.assertEqual(moved.stdout, "N2 address 248 is now 5\n")
        poll = self.cli("poll", "--model", "dune", "--variant", "n2", "--device", sim.path,
                        "--n2-address", "5")
        self.assertEqual(poll.returncode, 0, poll.stderr)
        self.assertIn("Target N2 Addr is 5 ", poll.stdout)
        # Nobody is at 248 any more: refused.
        again = self.cli("n2-set-address", "--model", "dune", "--device", sim.path,
                         "--from", "248", "--to", "6")
        self.assertEqual(again.returncode, 1)
        self.assertIn("Unable To Set Address", again.stderr)

    def test_usage_errors(self):
        for args in (("--from", "248"), ("--from", "248", "--to", "0"),
                     ("--from", "5", "--to", "5"), ("--from", "x", "--to", "5")):
            with self.subTest(args=args):
                result = self.cli("n2-set-address", "--model", "dune", "--demo", *args)
                self.assertEqual(result.returncode, 2, result.stderr)
        scan = self.cli("n2-scan", "--model", "alder", "--demo")
        self.assertEqual(scan.returncode, 2)
        self.assertEqual(self.cli("n2-scan", "--help").returncode, 0)


if __name__ == "__main__":
    clitest.main()
