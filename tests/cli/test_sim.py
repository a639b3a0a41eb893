"""vantrel-sim: serves until told to stop, stops cleanly, and keeps its
--link symlink only while serving, never at the cost of someone else's file
or link."""

import os
import select
import signal
import subprocess
import tty

import clitest


class Sim(clitest.CliTestCase):
    def test_stop_signal_ends_cleanly_and_removes_the_link(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                link = os.path.join(self.tmp, "sim-" + sig.name)
                sim = self.start_sim("--model", "birch", "--link", link)
                self.assertEqual(os.readlink(link), sim.path)
                self.assertEqual(sim.stop(sig), 0, sim.log())
                self.assertFalse(os.path.lexists(link))

    def test_scripted_answer_on_the_terminal(self):
        sim = self.start_sim("--model", "scripted", "--expect", "v\\r",
                             "--reply", "\\r\\nk=7F000000\\r\\n")
        fd = os.open(sim.path, os.O_RDWR | os.O_NOCTTY)
        try:
            tty.setraw(fd)
            os.write(fd, b"x\r")  # not in the script: no answer
            os.write(fd, b"v\r")
            reply = b""
            while len(reply) < 14 and select.select([fd], [], [], 5)[0]:
                reply += os.read(fd, 64)
        finally:
            os.close(fd)
        self.assertEqual(reply, b"\r\nk=7F000000\r\n")

    def test_stale_link_is_replaced(self):
        link = os.path.join(self.tmp, "sim")
        os.symlink("/dev/no-such-pty", link)
        sim = self.start_sim("--model", "alder", "--link", link)
        self.assertEqual(os.readlink(link), sim.path)
        self.assertEqual(sim.stop(), 0)
        self.assertFalse(os.path.lexists(link))

    def test_link_taken_over_by_a_second_server_survives_the_first(self):
        link = os.path.join(self.tmp, "sim")
        first = self.start_sim("--model", "birch", "--link", link)
        second = self.start_sim("--model", "birch", "--link", link)
        self.assertEqual(os.readlink(link), second.path)
        self.assertEqual(first.stop(), 0)
        self.assertEqual(os.readlink(link), second.path)
        self.assertEqual(second.stop(), 0)
        self.assertFalse(os.path.lexists(link))

    def test_link_never_replaces_a_file(self):
        path = os.path.join(self.tmp, "settings.txt")
        with open(path, "w") as f:
            f.write("precious\n")
        result = subprocess.run([clitest.SIM, "--model", "birch", "--link", path],
                                capture_output=True, text=True, timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertIn("not a symlink", result.stderr)
        with open(path) as f:
            self.assertEqual(f.read(), "precious\n")

    def test_usage_errors_exit_2(self):
        cases = [
            ["--bogus"],
            ["--model", "oak"],
            ["--model"],
            ["--expect", "v\\r"],
            ["--reply", "x"],
            ["--model", "birch", "--expect", "v\\r", "--reply", "x"],
            ["--expect", "\\xZZ", "--reply", "x"],
            ["--delay", "soon"],
            ["--baud", "0"],
        ]
        for args in cases:
            with self.subTest(args=args):
                result = subprocess.run([clitest.SIM, *args], capture_output=True, text=True,
                                        timeout=10)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertIn("usage: vantrel-sim", result.stderr)


if __name__ == "__main__":
    clitest.main()
