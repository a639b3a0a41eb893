"""The Grove and the Grove Battery from the command line: the Grove's poll
in each variant its simulator offers (the variant comes from the
instrument's identification), and a Grove Battery served by vantrel-sim at
its real 300 bit/s: poll, get, clear and a refused set."""

import json

import clitest

B_ROW = ["DirectionIndicator", "FlowTotalDescriptionB", "FlowTotalB", "FlowTotalUnitsB"]


class Grove(clitest.CliTestCase):
    def test_poll_each_variant_from_its_identification(self):
        cases = {"0": "", "1": "grove analog", "2": "grove spo", "3": "grove bidi analog",
                 "4": "grove bidi spo"}
        for variant, module in cases.items():
            with self.subTest(variant=variant):
                result = self.cli("poll", "--model", "grove", "--variant", variant, "--demo",
                                  "--json")
                self.assertEqual(result.returncode, 0, result.stderr)
                out = json.loads(result.stdout)
                self.assertEqual(out["DeviceCode"], "Module: " + module)
                self.assertEqual(out["record"]["Variant"], int(variant))
                self.assertEqual(out["FlowTotalUnitsA"], "gallons")
                bidi = variant in ("3", "4")
                for element in B_ROW:
                    self.assertEqual(out[element] != "", bidi, element)
                if bidi:
                    self.assertRegex(out["DirectionIndicator"], r"^Flow is in the [AB] direction$")

    def test_battery_at_300_bits_per_second(self):
        sim = self.start_sim("--model", "grovebattery")
        result = self.cli("poll", "--model", "grovebattery", "--device", sim.path, "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        out = json.loads(result.stdout)
        self.assertEqual((out["FlowRateUnits"], out["FlowTotalUnits"]), ("gpm", "gallons"))
        self.assertRegex(out["FlowTotal"], r"^\d+$")
        self.assertEqual(out["vertext"], "1.02")

        result = self.cli("get", "--model", "grovebattery", "--device", sim.path, "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        record = json.loads(result.stdout)
        self.assertEqual((record["KFactor"], record["PulseWidth"]), (2.5, 100))

        result = self.cli("clear", "--model", "grovebattery", "--device", sim.path)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_battery_refuses_a_negative_pulse_volume_before_any_exchange(self):
        result = self.cli("set", "--model", "grovebattery", "--demo", "PulseVolume=-5")
        self.assertEqual(result.returncode, 2)
        self.assertIn("PulseVolume must be a whole number from 0 to 99999999", result.stderr)


if __name__ == "__main__":
    clitest.main()
