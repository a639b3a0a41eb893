"""mstp-readback: the BACnet meter's network port read object by object, in
the demo and through vantrel-sim on a pseudo-terminal, printing the lines
the readback dialog lists; exit 0 only when it ran to its end."""

import clitest

HALTED = "Error Reading - Readback Halted!"


class MstpReadbackTest(clitest.CliTestCase):
    def test_demo_reads_every_object(self):
        result = self.cli("mstp-readback", "--demo")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), 23)
        self.assertEqual(lines[0], "DuneBN Energy Meter")
        # Units above 255 come as two octets and still name their unit.
        self.assertEqual(lines[10], "Flow Rate Hourly = 2520.000000 gph")
        self.assertEqual(lines[9], "Offset = 0.250000 ")

    def test_the_dune_is_its_bacnet_form_however_the_name_is_spelled(self):
        """--model takes the name in any letter case, and the default
        variant follows it."""
        for spelling in ("dune", "Dune", "DUNE"):
            with self.subTest(spelling=spelling):
                result = self.cli("mstp-readback", "--model", spelling, "--demo")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.splitlines()[0], "DuneBN Energy Meter")

    def test_through_the_simulator_halts_at_a_missing_name(self):
        sim = self.start_sim("--model", "dune", "--variant", "bn", "--drop-key", "av3")
        result = self.cli("mstp-readback", "--model", "dune", "--variant", "bn",
                          "--device", sim.path)
        self.assertEqual(result.returncode, 1, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), 1 + 5 + 2 + 1)
        self.assertEqual(lines[7], "Energy Total = 48210.000000 KBTU")
        self.assertEqual(lines[-1], HALTED)

    def test_a_reply_that_is_no_good_frame_halts_naming_the_object(self):
        for fault in ("--bad-check", "--bad-header-check", "--noise"):
            with self.subTest(fault=fault):
                sim = self.start_sim("--model", "dune", "--variant", "bn", fault)
                result = self.cli("mstp-readback", "--device", sim.path)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stdout.splitlines(),
                                 ["Invalid reply from device 3000001 (object-name)", HALTED])
                self.assertEqual(sim.stop(), 0)

    def test_usage(self):
        for args, message in (
            (["--model", "alder", "--demo"], "the Alder has no network port"),
            (["--demo", "--every"], "unknown argument '--every'"),
        ):
            with self.subTest(args=args):
                result = self.cli("mstp-readback", *args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
        self.assertIn("mstp-readback", self.cli("--help").stdout)


if __name__ == "__main__":
    clitest.main()
