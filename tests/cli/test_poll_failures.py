"""poll failures: each exits 1 with its message on standard error and prints
no values, so no script mistakes a failure for a reading."""

import os
import time

import clitest


class PollFailures(clitest.CliTestCase):
    def assertFails(self, result, *messages):
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stdout, "")
        for message in messages:
            self.assertIn(message, result.stderr)

    def test_instrument_that_does_not_answer_properly(self):
        for fault in (["--silent"], ["--refuse"], ["--drop-key", "k"]):
            with self.subTest(fault=fault):
                sim = self.start_sim("--model", "birch", *fault)
                started = time.monotonic()
                result = self.cli("poll", "--model", "birch", "--device", sim.path, "--json")
                elapsed = time.monotonic() - started
                self.assertFails(result, clitest.COMM_ERROR)
                if fault == ["--silent"]:
                    # Two attempts, each given 1.5 s of quiet line.
                    self.assertGreaterEqual(elapsed, 2.9)

    def test_instrument_that_goes_away_during_the_poll(self):
        for peer in ("simulator", "socat relay"):
            with self.subTest(peer=peer):
                sim = self.start_sim("--model", "birch", "--silent")
                gone = sim if peer == "simulator" else self.start_relay(sim.path)
                started = time.monotonic()
                poll = self.start(
                    [clitest.CLI, "poll", "--model", "birch", "--device", gone.path], "poll")
                # Gone once the poll has the port and waits on it.
                self.assertTrue(clitest.wait_until(
                    lambda: clitest.has_open(poll, gone.path) or not poll.alive(), 30, 0.01))
                gone.stop()
                self.assertEqual(poll.proc.wait(30), 1)
                # The hang-up ends the poll at once: both attempts on the
                # silent line could not end before 2 x 1.5 s of quiet.
                self.assertLess(time.monotonic() - started, 3.0)
                self.assertIn(clitest.COMM_ERROR, poll.log())
                self.assertEqual(poll.proc.stdout.read(), b"")

    def test_paths_that_are_no_serial_port(self):
        regular = os.path.join(self.tmp, "notes.txt")
        with open(regular, "w") as f:
            f.write("keep me\n")
        cases = [
            ("/nonexistent", "No such file or directory"),
            (regular, "Inappropriate ioctl for device"),
            (self.tmp, "Inappropriate ioctl for device"),
            ("/dev/null", "Inappropriate ioctl for device"),
        ]
        for path, reason in cases:
            with self.subTest(path=path):
                result = self.cli("poll", "--model", "alder", "--device", path)
                self.assertFails(result, "Error Opening COM", reason)
        with open(regular) as f:
            self.assertEqual(f.read(), "keep me\n")

    def test_port_number_with_no_device(self):
        result = self.cli("poll", "--model", "alder", "--port", "250", ports="")
        self.assertFails(result, "Error Opening COM250:")

    def test_port_held_by_another_program(self):
        for holder in ("lock", "vantrel-cli"):
            with self.subTest(holder=holder):
                # A silent instrument keeps a polling holder on the line.
                sim = self.start_sim("--model", "birch", "--silent")
                held = self.hold_port(holder, sim.path)
                result = self.cli("poll", "--model", "birch", "--device", sim.path)
                self.assertFails(result, "Error Opening COM", "Device or resource busy")
                # The port is free again once its holder has let go: the
                # lock holder when told to, the poll when it gives up.
                if holder == "lock":
                    held.stop()
                else:
                    self.assertEqual(held.proc.wait(30), 1)
                self.assertIn((9, sim.path, ""), self.ports_lines("9=" + sim.path))

if __name__ == "__main__":
    clitest.main()
