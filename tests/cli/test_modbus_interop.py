"""vantrel-cli modbus-readback against a real Modbus slave (the
distribution's pymodbus) on a pseudo-terminal pair made by socat, in RTU and
in ASCII, and against the simulated network port of vantrel-sim."""

import os
import shutil
import subprocess
import sys

import clitest

HERE = os.path.dirname(os.path.abspath(__file__))
SLAVE = os.path.join(HERE, "modbus_slave.py")
# What the slave holds (see modbus_slave.py) for the four compared fields.
REFERENCE = [
    "--reference", "KFactor=0.577369",
    "--reference", "Offset=-0.125",
    "--reference", "FlowFilter=0.5",
    "--reference", "EnergyFilter=0.75",
]


def python_with_pymodbus():
    for python in (sys.executable, "/usr/bin/python3"):
        if python and os.path.exists(python):
            probe = subprocess.run(
                [python, "-c", "import pymodbus.server.async_io, serial_asyncio"],
                capture_output=True,
            )
            if probe.returncode == 0:
                return python
    return None


class ModbusInteropTest(clitest.CliTestCase):
    def start_slave(self, framing):
        """A pymodbus slave on one end of a pty pair; returns the other end."""
        python = python_with_pymodbus()
        if not python:
            self.skipTest("python3-pymodbus is not installed")
        socat = shutil.which("socat")
        if not socat:
            self.skipTest("socat is not installed")
        slave_end = os.path.join(self.tmp, "slave")
        master_end = os.path.join(self.tmp, "master")
        pair = self.start(
            [socat, "-d", "-d", "pty,rawer,link=" + slave_end, "pty,rawer,link=" + master_end],
            "socat",
        )
        ready = clitest.wait_until(
            lambda: not pair.alive() or "starting data transfer loop" in pair.log(), 10
        )
        self.assertTrue(ready and pair.alive(), pair.log())
        slave = self.start([python, SLAVE, slave_end, framing], "pymodbus")
        line = clitest._read_line(slave.proc.stdout, 20)
        self.assertEqual(line, "serving", slave.log())
        return master_end

    def readback(self, device, framing, *extra):
        result = self.cli(
            "modbus-readback", "--device", device, "--framing", framing, *extra, timeout=60
        )
        return result, result.stdout.splitlines()

    def test_both_framings_pass_against_the_distributions_slave(self):
        for framing in ("rtu", "ascii"):
            with self.subTest(framing=framing):
                device = self.start_slave(framing)
                result, lines = self.readback(device, framing, *REFERENCE)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertEqual(len(lines), 3 * 22 + 3)
                self.assertEqual(lines[0], "Temp1 = 68.500000")
                self.assertEqual(lines[7], "KFactor = 0.577369")
                self.assertEqual(lines[8], "Offset = -0.125000")
                self.assertEqual(lines[11], "TempFilter = 0.750000")
                self.assertEqual(lines[22:44], lines[0:22])
                self.assertEqual(lines[-3:], [
                    "Reference values compared: KFactor, Offset, FlowFilter, EnergyFilter.",
                    "Test Passed!", "PASS"])

    def test_the_wrong_framing_fails_every_pass(self):
        device = self.start_slave("rtu")
        result, lines = self.readback(device, "ascii")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(lines.count("Error Reading Device!"), 3 + 1)
        self.assertEqual(lines[-1], "FAIL")
        # The slave is still well: the right framing passes next.
        result, lines = self.readback(device, "rtu")
        self.assertEqual(lines[-1], "PASS", result.stdout + result.stderr)

    def test_vantrel_sims_network_port_and_its_faults(self):
        cases = [
            ([], "rtu", "PASS"),
            (["--port-role", "network-ascii"], "ascii", "PASS"),
            (["--truncate"], "rtu", "FAIL"),
        ]
        for options, framing, verdict in cases:
            with self.subTest(options=options):
                if "--port-role" not in options:
                    options = ["--port-role", "network"] + options
                sim = self.start_sim("--model", "dune", "--variant", "mb", *options)
                result, lines = self.readback(sim.path, framing)
                self.assertEqual(lines[-1], verdict, result.stdout + result.stderr + sim.log())
                sim.stop()

    def test_demo_mode_serves_the_framing_asked_for(self):
        for framing in ("rtu", "ascii"):
            with self.subTest(framing=framing):
                result, lines = self.readback_demo(framing)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(lines[-3:], [
                    "No reference values were compared; only the replies were checked.",
                    "Test Passed!", "PASS"])

    def test_the_dune_is_its_modbus_form_however_the_name_is_spelled(self):
        """--model takes the name in any letter case, and the default
        variant follows it."""
        for spelling in ("dune", "Dune", "DUNE"):
            with self.subTest(spelling=spelling):
                result = self.cli("modbus-readback", "--model", spelling, "--demo",
                                  "--framing", "rtu")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.splitlines()[-1], "PASS")

    def test_only_the_references_given_are_compared(self):
        """The demo meter's energy filter is 0.5: leaving it out compares
        the other three only; giving it wrong fails."""
        given = ["--reference", "KFactor=1", "--reference", "Offset=0",
                 "--reference", "FlowFilter=0.5"]
        cases = [
            (given, "Reference values compared: KFactor, Offset, FlowFilter "
                    "(EnergyFilter not given).", "Test Passed!", "PASS"),
            (given + ["--reference", "EnergyFilter=0"], "Reference values compared: KFactor, "
             "Offset, FlowFilter, EnergyFilter.", "Error Reading Device!", "FAIL"),
        ]
        for references, compared, verdict, result_line in cases:
            with self.subTest(references=references):
                result = self.cli("modbus-readback", "--demo", "--framing", "rtu", *references)
                lines = result.stdout.splitlines()
                self.assertEqual(lines[-3:], [compared, verdict, result_line], result.stderr)
                self.assertEqual(result.returncode, 0 if result_line == "PASS" else 1)

    def readback_demo(self, framing):
        result = self.cli("modbus-readback", "--demo", "--framing", framing)
        return result, result.stdout.splitlines()

    def test_usage(self):
        for args in (["--demo"], ["--demo", "--framing", "x"], ["--demo", "--framing", "rtu",
                     "--reference", "Kfactor=1"], ["--demo", "--framing", "rtu", "--reference",
                     "KFactor=abc"], ["--model", "alder", "--demo", "--framing", "rtu"]):
            with self.subTest(args=args):
                result = self.cli("modbus-readback", *args)
                self.assertEqual(result.returncode, 2, result.stdout)
                self.assertIn("usage: vantrel-cli modbus-readback", result.stderr)


if __name__ == "__main__":
    clitest.main()
