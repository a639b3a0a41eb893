"""vantrel-cli exit codes: 0 for help, 2 for anything it cannot parse, with
the complaint on standard error and nothing on standard output."""

import os
import re

import clitest


class Usage(clitest.CliTestCase):
    def test_help_goes_to_stdout_and_exits_0(self):
        for args in (["--help"], ["-h"], ["help"], ["poll", "--help"], ["ports", "--help"],
                     ["clear", "--help"]):
            with self.subTest(args=args):
                result = self.cli(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("usage: vantrel-cli", result.stdout)

    def test_every_listed_command_answers_help_with_its_own_usage(self):
        """The usage's list of commands is the one that dispatches: each name
        it lists runs that command."""
        listing = self.cli("--help").stdout.split("commands:\n", 1)[1]
        names = [line.split()[0] for line in listing.splitlines() if line.startswith("  ")]
        self.assertIn("ports", names)
        self.assertIn("port-settings", names)
        for name in names:
            with self.subTest(command=name):
                result = self.cli(name, "--help")
                if "is built with the user interface only" in result.stderr:
                    continue  # a build without the user interface
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith("usage: vantrel-cli " + name + " ")
                                or result.stdout.startswith("usage: vantrel-cli " + name + "\n"),
                                result.stdout)

    def test_set_help_lists_every_models_settings(self):
        """One line (wrapped) a model, or a group of its variants whose
        settings differ, with what a setting takes where that is declared."""
        result = self.cli("set", "--help")
        self.assertEqual(result.returncode, 0, result.stderr)
        # Continuation lines joined to their heading.
        listing = re.sub(r"\n    ", " ", result.stdout)
        lines = {line.split(":", 1)[0].strip(): line.split(":", 1)[1]
                 for line in listing.splitlines()
                 if re.match(r"^  [a-z]+( --variant [a-z0-9|]+)?:", line)}
        expected = {
            "alder": ["KFactor", "UnitsCode (one of 1 (gpm), 2 (gph),", "InputType (s, p or 4)",
                      "FilterCoefficient (a whole number from 0 to 24)"],
            "cedar": ["HighSetPoint", "LowReleaseDelay"],
            "fern": ["FilterCoefficient", "Rate20mA"],
            "grove": ["LabelA", "LabelB", "PulseVolume"],
            "grovebattery": ["DisplayMode", "PulseVolume"],
            "eskar --variant sensor": ["SensorCode (one of 4352 (gpm, Other (Unlisted)),",
                                       "PulseUnitsCode (one of 1 (Cubic Feet),"],
            "eskar --variant pulse": ["SerialNumber", "UnitsByte (a whole number from 0 to 7,",
                                      "PulseWidth (a whole number from 50 to 5000 ms)"],
            "eskar --variant freq": ["SerialNumber", "FilterCoefficient (from 0.001 to 1)"],
            "dune --variant net": ["NetworkAddress", "DeviceName", "T2Correction"],
        }
        for heading, fields in expected.items():
            with self.subTest(heading=heading):
                self.assertIn(heading, lines, result.stdout)
                for field in fields:
                    self.assertIn(" " + field, lines[heading])

    def test_usage_errors_exit_2(self):
        cases = [
            # (arguments, what standard error must say)
            ([], "usage: vantrel-cli"),
            (["frobnicate"], "unknown command 'frobnicate'"),
            (["--bogus"], "unknown command '--bogus'"),
            (["ports", "--bogus"], "unknown option '--bogus'"),
            (["poll", "--model", "birch", "--demo", "--bogus"], "unknown argument '--bogus'"),
            (["poll", "--model", "oak", "--demo"], "unknown model 'oak'"),
            (["poll", "--demo"], "usage: vantrel-cli poll"),
            (["poll", "--model"], "--model needs a value"),
            (["poll", "--model", "birch", "--port"], "--port needs a value"),
            (["poll", "--model", "birch", "--port", "0"], "1 to 255"),
            (["poll", "--model", "birch", "--port", "256"], "1 to 255"),
            (["poll", "--model", "birch", "--port", "COM3"], "1 to 255"),
            (["poll", "--model", "birch", "--port", "-1"], "1 to 255"),
            (["poll", "--model", "birch", "--device", "ttyUSB0"], "absolute path"),
            (["poll", "--model", "birch", "--port", "3", "--demo"], "only one of"),
            (["poll", "--model", "birch", "--port", "3", "--device", "/dev/x"], "only one of"),
            (["poll", "--model", "birch", "--variant", "lw", "--demo"], "has no variants"),
            (["clear", "--model", "alder", "--demo"], "has no totals to clear"),
            (["clear", "--demo"], "usage: vantrel-cli clear"),
            # No place for the instrument: a usage error, not a failed exchange.
            (["poll", "--model", "birch"], "give --port N, --device PATH or --demo"),
            (["get", "--model", "alder"], "usage: vantrel-cli"),
            (["set", "--model", "alder", "KFactor=2"], "give --port N, --device PATH or --demo"),
            (["poll", "--model", "grove battery x", "--demo"], "unknown model"),
        ]
        for args, complaint in cases:
            with self.subTest(args=args):
                result = self.cli(*args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(complaint, result.stderr)
                self.assertEqual(result.stdout, "")

    def test_a_stored_port_is_no_place_either(self):
        # The window's CommPort is not taken for a command that names none.
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], "Vantrel")
        os.makedirs(settings, exist_ok=True)
        with open(os.path.join(settings, "settings.reg"), "w") as f:
            f.write("Vantrel settings store 1\n[HKEY_CURRENT_USER\\Software\\Vantrel]\n"
                    "\"CommPort\"=hex:01,00,00,00\n")
        result = self.cli("poll", "--model", "alder")
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("usage: vantrel-cli", result.stderr)

    def test_model_names_as_the_window_spells_them(self):
        # Accepted names reach the next check (two places given), a wrong
        # one stops at the model.
        names = ["Alder", "ALDER", "alder", "Birch", "Grove Battery", "grove-battery",
                 "grovebattery", "GroveBattery", "grove_battery", "Dune"]
        for name in names:
            with self.subTest(name=name):
                result = self.cli("poll", "--model", name, "--port", "3", "--demo")
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("only one of", result.stderr)
                self.assertNotIn("unknown model", result.stderr)


if __name__ == "__main__":
    clitest.main()
