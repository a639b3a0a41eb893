"""The Dune family end to end: vantrel-sim serves each device type on a
pseudo-terminal, and vantrel-cli polls, reads, sets and clears it by the
same variant name; the DuneN2 answers only at its own N2 address."""

import json

import clitest

VARIANTS = ("plain", "n2", "lw", "bn", "mb", "net")


class Dune(clitest.CliTestCase):
    def dune(self, *args, variant="plain", device=None):
        target = ("--device", device) if device else ("--demo",)
        return self.cli(args[0], "--model", "dune", "--variant", variant, *target, *args[1:])

    def test_every_variant_polls_its_own_simulator(self):
        for variant in VARIANTS:
            with self.subTest(variant=variant):
                sim = self.start_sim("--model", "dune", "--variant", variant)
                result = self.dune("poll", "--json", variant=variant, device=sim.path)
                self.assertEqual(result.returncode, 0, result.stderr)
                out = json.loads(result.stdout)
                self.assertEqual(out["TotalFlowUnits"], "Gallons")
                self.assertRegex(out["Temperature1"], r"^140\.00 &#176; F$")
                # Only the N2 page keeps its version and shows the address.
                self.assertEqual("vertext" in out, variant != "n2")
                self.assertEqual("N2Address" in out, variant == "n2")
                self.assertEqual(sim.stop(), 0)

    def test_text_output_is_plain_text_and_json_keeps_the_page_strings(self):
        """The terminal gets what the page shows, not its markup."""
        text = self.dune("poll", variant="n2")
        self.assertEqual(text.returncode, 0, text.stderr)
        lines = dict(line.split(": ", 1) for line in text.stdout.splitlines())
        self.assertRegex(lines["Temperature1"], "^\\d+\\.\\d\\d \u00b0 F$")
        self.assertEqual(lines["N2Address"],
                         "Target N2 Addr is 248 (Change)   N2 Advanced Settings")
        self.assertNotIn("&", text.stdout)
        self.assertNotRegex(text.stdout, r"</?[a-zA-Z][^>]*>")
        as_json = json.loads(self.dune("poll", "--json", variant="n2").stdout)
        self.assertRegex(as_json["Temperature1"], r" &#176; F$")
        self.assertIn("&nbsp;&nbsp; <a href=", as_json["N2Address"])

    def test_the_wrong_device_type_is_named(self):
        sim = self.start_sim("--model", "dune", "--variant", "plain")
        result = self.dune("poll", variant="bn", device=sim.path)
        self.assertEqual(result.returncode, 1)
        self.assertIn("Invalid Device Connected, Check Device Type", result.stderr)

    def test_n2_address(self):
        ok = self.cli("poll", "--model", "dune", "--variant", "n2", "--demo", "--json")
        self.assertEqual(ok.returncode, 0, ok.stderr)
        self.assertIn("Target N2 Addr is 248 ", json.loads(ok.stdout)["N2Address"])
        # Nothing answers at another address.
        none = self.cli("poll", "--model", "dune", "--variant", "n2", "--demo",
                        "--n2-address", "7")
        self.assertEqual(none.returncode, 1)
        self.assertIn("Communication Error. Check Cables & Try Again", none.stderr)
        bad = self.cli("poll", "--model", "dune", "--demo", "--n2-address", "256")
        self.assertEqual(bad.returncode, 2)

    def test_n2_replies_with_a_wrong_checksum_are_no_replies(self):
        for fault in ("--bad-check", "--noise"):
            with self.subTest(fault=fault):
                sim = self.start_sim("--model", "dune", "--variant", "n2", fault)
                poll = self.dune("poll", variant="n2", device=sim.path)
                self.assertEqual(poll.returncode, 1)
                self.assertEqual(poll.stdout, "")
                self.assertIn("Communication Error. Check Cables & Try Again", poll.stderr)
                set_ = self.dune("set", "KFactor=2.5", variant="n2", device=sim.path)
                self.assertEqual(set_.returncode, 1)
                self.assertNotIn("KFactor", set_.stdout)
                self.assertEqual(sim.stop(), 0)

    def test_set_reads_back_and_refuses_what_the_cut_would_change(self):
        for variant in ("plain", "n2"):
            with self.subTest(variant=variant):
                sim = self.start_sim("--model", "dune", "--variant", variant)
                result = self.dune("set", "KFactor=2.25", "UnitsPerPulse=1234.5",
                                   "CalcMethod=T1<T2", variant=variant, device=sim.path)
                self.assertEqual(result.returncode, 0, result.stderr)
                got = self.dune("get", "--json", variant=variant, device=sim.path)
                record = json.loads(got.stdout)
                self.assertEqual(record["KFactor"], 2.25)
                self.assertEqual(record["CalcMethod"], "T1<T2")
                self.assertEqual(record["UnitsPerPulse"],
                                 1234.0 if variant == "plain" else 1234.5)
        refused = self.dune("set", "UnitsPerPulse=123456")
        self.assertEqual(refused.returncode, 2)
        self.assertIn("seven-character", refused.stderr)

    def test_net_set_sends_units_as_codes_and_refuses_what_would_wrap(self):
        sim = self.start_sim("--model", "dune", "--variant", "net")
        result = self.dune("set", "EnergyTotalFactor=0.000001", "T1Correction=-0.25",
                           "NetworkProtocol=1", "DeviceName=AHU 3", "DeviceId=4194302",
                           "PulseSource=volume", variant="net", device=sim.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        record = json.loads(self.dune("get", "--json", variant="net", device=sim.path).stdout)
        self.assertEqual(record["EnergyTotalFactor"], 0.000001)
        self.assertEqual(record["EnergyTotalUnitCode"], 148)
        self.assertEqual(record["T1Correction"], -0.25)
        self.assertEqual(record["NetworkProtocol"], 1)
        self.assertEqual(record["DeviceName"], "AHU 3")
        self.assertEqual(record["DeviceId"], 4194302)
        self.assertEqual(record["PulseSource"], "volume")
        for assignment, why in (("NetworkAddress=300", "must be 0 to 255"),
                                ("MaxMaster=256", "must be 0 to 255"),
                                ("DeviceId=4194303", "must be 0 to 4194302"),
                                ("EnergyTotalFactor=0.0000005", "is no unit's factor"),
                                ("DeviceName=" + "x" * 32, "longer than 31")):
            with self.subTest(assignment=assignment):
                refused = self.dune("set", assignment, variant="net", device=sim.path)
                self.assertEqual(refused.returncode, 2)
                self.assertIn(why, refused.stderr)
        self.assertEqual(sim.stop(), 0)

    def test_zero_temps_makes_both_probes_read_their_mean(self):
        result = self.dune("zero-temps", variant="net")
        self.assertEqual(result.returncode, 0, result.stderr)
        # The demo meter reads 140 F and 122 F: 10 degrees C apart.
        self.assertEqual(result.stdout,
                         "T1 Correction = -5.0000\nT2 Correction = 5.0000\n"
                         "T1 = 131.0000 F\nT2 = 131.0000 F\n")
        plain = self.dune("zero-temps", variant="plain")
        self.assertEqual(plain.returncode, 2)
        self.assertIn("--variant net", plain.stderr)

    def test_clear_by_variant(self):
        for variant in VARIANTS:
            with self.subTest(variant=variant):
                result = self.dune("clear", variant=variant)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, "Totals cleared\n")


if __name__ == "__main__":
    clitest.main()
