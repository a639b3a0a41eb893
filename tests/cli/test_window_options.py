"""vantrel --version and --help answer on the terminal with no display; any
other start without a display still explains itself and exits 1."""

import os
import subprocess
import sys
import unittest

VANTREL = None


def run(*args):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([VANTREL, *args], env=env, capture_output=True, text=True, timeout=30)


class WindowOptions(unittest.TestCase):
    def test_version(self):
        for option in ("--version", "-v"):
            with self.subTest(option=option):
                result = run(option)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.strip(), "Vantrel 3.12")

    def test_help_lists_every_option(self):
        for option in ("--help", "-h"):
            with self.subTest(option=option):
                result = run(option)
                self.assertEqual(result.returncode, 0, result.stderr)
                for name in ("--demo", "--port <N>", "--device <PATH>", "--grab <FILE>",
                             "--version", "--help"):
                    self.assertIn(name, result.stdout)

    def test_no_display_still_explained(self):
        result = run("--demo")
        self.assertEqual(result.returncode, 1)
        self.assertIn("no display", result.stderr)


if __name__ == "__main__":
    VANTREL = sys.argv.pop(1)
    unittest.main()
