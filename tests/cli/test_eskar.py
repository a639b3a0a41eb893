"""The Eskar family from the command line: each kind by --variant (the
sensor when absent), the write-enable key from --write-key, and the checks
that keep a receiver mated."""

import json

import clitest


class Eskar(clitest.CliTestCase):
    def test_poll_each_kind_by_variant(self):
        cases = [
            # (variant arguments, title, record identification)
            ([], "VolumeTotal", "EskarWS"),
            (["--variant", "sensor"], "VolumeTotal", "EskarWS"),
            (["--variant", "pulse"], "VolumeTotal", "EskarWR"),
            (["--variant", "freq"], "Output Frequency", "EskarWRF"),
        ]
        for variant, title, model_text in cases:
            with self.subTest(variant=variant):
                result = self.cli("poll", "--model", "eskar", *variant, "--demo", "--json")
                self.assertEqual(result.returncode, 0, result.stderr)
                shown = json.loads(result.stdout)
                self.assertEqual(shown["ValueTitle"], title)
                self.assertEqual(shown["verlbtext"], "Ver")
                self.assertEqual(shown["record"]["ModelText"], model_text)

    def test_sensor_write_needs_the_right_key(self):
        taken = self.cli("set", "--model", "eskar", "--demo", "KFactor=1.679052")
        self.assertEqual(taken.returncode, 0, taken.stderr)
        self.assertIn("K = 1.679052", taken.stdout)
        # The demo sensor was made with the default key: another is ignored,
        # and the read-back says so.
        ignored = self.cli("set", "--model", "eskar", "--demo", "--write-key", "1234",
                           "KFactor=1.679052")
        self.assertEqual(ignored.returncode, 1)
        self.assertIn("KFactor did not stick", ignored.stderr)

    def test_refusals_before_anything_is_sent(self):
        cases = [
            (["set", "--model", "eskar", "--variant", "pulse", "--demo",
              "SerialNumber=4294967296"], "not a valid value for SerialNumber"),
            (["poll", "--model", "eskar", "--demo", "--write-key", "0D0A"], "--write-key"),
            (["poll", "--model", "eskar", "--demo", "--write-key", "A5"], "--write-key"),
            (["poll", "--model", "eskar", "--variant", "wind", "--demo"], "sensor|pulse|freq"),
            # Only the sensor keeps totals, as in the window.
            (["clear", "--model", "eskar", "--variant", "pulse", "--demo"],
             "the Eskar (variant pulse) has no totals to clear"),
            (["clear", "--model", "eskar", "--variant", "freq", "--demo"],
             "the Eskar (variant freq) has no totals to clear"),
        ]
        for args, complaint in cases:
            with self.subTest(args=args):
                result = self.cli(*args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(complaint, result.stderr)
                self.assertEqual(result.stdout, "")

    def test_filter_outside_its_range_is_not_sent(self):
        result = self.cli("set", "--model", "eskar", "--variant", "freq", "--demo",
                          "FilterCoefficient=1.5")
        self.assertEqual(result.returncode, 2)
        self.assertIn("FilterCoefficient must be from 0.001 to 1\n", result.stderr)

    def test_clear(self):
        result = self.cli("clear", "--model", "eskar", "--demo")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Totals cleared", result.stdout)


if __name__ == "__main__":
    clitest.main()
