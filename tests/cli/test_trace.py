"""--trace FILE: the traffic of any command, as the Traffic Monitor lists it."""

import os
import re

import clitest

# A chunk line: time of day, seconds into the exchange, direction, hex, text.
CHUNK = re.compile(r"^  \d\d:\d\d:\d\d\.\d{6} \+\d+\.\d{6} (>>|<<)  ((?:[0-9A-F]{2} ?)+)\s*  (.*)$")


def chunks(text):
    """(direction, bytes) of every chunk line, in order."""
    found = []
    for line in text.splitlines():
        m = CHUNK.match(line)
        if m:
            found.append((m.group(1), bytes.fromhex(m.group(2))))
    return found


class Trace(clitest.CliTestCase):
    def trace_path(self):
        return os.path.join(self.tmp, "trace.txt")

    def test_poll_of_a_device_lists_the_command_and_the_whole_reply(self):
        sim = self.start_sim("--model", "birch")
        path = self.trace_path()
        result = self.cli("poll", "--model", "birch", "--device", sim.path, "--trace", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(path) as f:
            text = f.read()
        self.assertRegex(text.splitlines()[0], r"^#1 Poll  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}  result 0$")
        seen = chunks(text)
        self.assertEqual(seen[0], (">>", b"v\r"))
        reply = b"".join(data for direction, data in seen[1:] if direction == "<<")
        self.assertTrue(all(direction == "<<" for direction, _ in seen[1:]))
        # Every key the poll shows came in that reply.
        self.assertIn(b"\r\nv2.05\r\nz=", reply)
        self.assertIn("  <CR>\n", text)

    def test_a_failed_poll_is_traced_with_its_result(self):
        path = self.trace_path()
        result = self.cli("poll", "--model", "birch", "--demo", "--trace", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        sim = self.start_sim("--model", "birch", "--silent")
        result = self.cli("poll", "--model", "birch", "--device", sim.path, "--trace", path)
        self.assertEqual(result.returncode, 1)
        with open(path) as f:
            text = f.read()
        headings = [line for line in text.splitlines() if line.startswith("#")]
        self.assertEqual(len(headings), 1, text)
        self.assertRegex(headings[0], r"^#1 Poll .* result [1-9]\d*$")
        # Two attempts, each one command and no reply.
        self.assertEqual(chunks(text), [(">>", b"v\r"), (">>", b"v\r")])

    def test_every_command_takes_it(self):
        path = self.trace_path()
        for args, heading in ((("get", "--model", "alder", "--demo"), "Get"),
                              (("clear", "--model", "grove", "--demo"), "Clear Totals"),
                              (("ports",), None)):
            with self.subTest(command=args[0]):
                result = self.cli(*args, "--trace", path)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(path) as f:
                    text = f.read()
                if heading is None:
                    self.assertEqual(text, "")
                else:
                    self.assertTrue(text.startswith("#1 %s  " % heading), text)
                    self.assertTrue(chunks(text))

    def test_usage_and_file_errors(self):
        result = self.cli("poll", "--model", "birch", "--demo", "--trace")
        self.assertEqual(result.returncode, 2)
        self.assertIn("--trace needs a file name", result.stderr)
        # A trace that could not be written is refused before anything is
        # sent: a set never goes out with its trace lost afterwards.
        sim = self.start_sim("--model", "birch")
        for path, why in ((os.path.join(self.tmp, "no-such-folder", "trace.txt"),
                           "No such file or directory"),
                          (self.tmp, "it is a folder, not a regular file; nothing was "
                                     "written to it")):
            with self.subTest(path=path):
                result = self.cli("set", "--model", "birch", "--device", sim.path,
                                  "KFactor=2.5", "--trace", path)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr,
                                 "vantrel-cli: cannot write the trace to %s: %s\n" % (path, why))
                self.assertEqual(result.stdout, "")
        result = self.cli("get", "--model", "birch", "--device", sim.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("KFactor = 2.5\n", result.stdout)


if __name__ == "__main__":
    clitest.main()
