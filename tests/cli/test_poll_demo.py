"""poll --demo: the model's built-in simulator, as text and as JSON."""

import json
import re

import clitest

# The page writes of a flow monitor's poll, in the window's order.
TEXT_LINES = [r"^FlowRate: -?\d+\.\d\d$", r"^FlowRateUnits: \S+$", r"^verlbtext: Ver$",
              r"^vertext: \d+\.\d+$"]

# Record members each model's JSON carries besides the common ones.
RECORD_KEYS = {
    "alder": ["Rate20mA", "Rate4mA", "FilterCoefficient", "Value4n20"],
    "birch": ["PulseVolume", "PulseWidth", "ValueN", "ValueY", "PulseUnitsCode"],
}
COMMON_KEYS = ["ModelText", "Version", "ValueZ", "InputType", "KFactor", "Offset",
               "CurrentRate", "ValueI", "ValueT", "UnitsCode"]


class PollDemo(clitest.CliTestCase):
    def test_text(self):
        for model in RECORD_KEYS:
            with self.subTest(model=model):
                result = self.cli("poll", "--model", model, "--demo")
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.splitlines()
                self.assertEqual(len(lines), len(TEXT_LINES), result.stdout)
                for line, pattern in zip(lines, TEXT_LINES):
                    self.assertRegex(line, pattern)

    def test_window_spelling_of_the_model(self):
        result = self.cli("poll", "--model", "Alder", "--demo", "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(json.loads(result.stdout)["record"]["ModelText"].lower(), "alder")

    def test_json(self):
        for model, keys in RECORD_KEYS.items():
            with self.subTest(model=model):
                result = self.cli("poll", "--model", model, "--demo", "--json")
                self.assertEqual(result.returncode, 0, result.stderr)
                out = json.loads(result.stdout)
                record = out["record"]
                for key in COMMON_KEYS + keys:
                    self.assertIn(key, record)
                self.assertEqual(record["ModelText"].lower(), model)
                self.assertEqual(out["vertext"], record["Version"])
                self.assertEqual(out["verlbtext"], "Ver")
                self.assertTrue(out["FlowRateUnits"])
                self.assertIsInstance(record["KFactor"], float)
                self.assertGreater(record["KFactor"], 0)
                # The shown rate is the record's rate in the display unit;
                # the simulators start in the unit the instrument counts in.
                self.assertEqual(record["UnitsCode"], 1)
                self.assertAlmostEqual(float(out["FlowRate"]), record["CurrentRate"], delta=0.0051)

    def test_on_virtual_time_every_run_reads_the_same(self):
        # The demo's flow swings with time: on the system clock two polls a
        # moment apart differ; on virtual time only the exchange moves it.
        self.assertEqual(self.env.get("VANTREL_DEMO_CLOCK"), "virtual")
        runs = [self.cli("poll", "--model", "birch", "--demo", "--json") for _ in range(2)]
        for run in runs:
            self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(runs[0].stdout, runs[1].stdout)


if __name__ == "__main__":
    clitest.main()
