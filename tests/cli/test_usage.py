"""vantrel-cli exit codes: 0 for help, 2 for anything it cannot parse, with
the complaint on standard error and nothing on standard output."""

import clitest


class Usage(clitest.CliTestCase):
    def test_help_goes_to_stdout_and_exits_0(self):
        for args in (["--help"], ["-h"], ["help"], ["poll", "--help"], ["ports", "--help"],
                     ["clear", "--help"]):
            with self.subTest(args=args):
                result = self.cli(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("usage: vantrel-cli", result.stdout)

    def test_usage_errors_exit_2(self):
        cases = [
            # (arguments, what standard error must say)
            ([], "usage: vantrel-cli"),
            (["frobnicate"], "unknown command 'frobnicate'"),
            (["--bogus"], "unknown command '--bogus'"),
            (["ports", "--bogus"], "unknown option '--bogus'"),
            (["poll", "--model", "birch", "--demo", "--bogus"], "unknown argument '--bogus'"),
            (["poll", "--model", "oak", "--demo"], "unknown model 'oak'"),
            (["poll", "--demo"], "usage: vantrel-cli poll"),
            (["poll", "--model"], "--model needs a value"),
            (["poll", "--model", "birch", "--port"], "--port needs a value"),
            (["poll", "--model", "birch", "--port", "0"], "1 to 255"),
            (["poll", "--model", "birch", "--port", "256"], "1 to 255"),
            (["poll", "--model", "birch", "--port", "COM3"], "1 to 255"),
            (["poll", "--model", "birch", "--port", "-1"], "1 to 255"),
            (["poll", "--model", "birch", "--device", "ttyUSB0"], "absolute path"),
            (["poll", "--model", "birch", "--port", "3", "--demo"], "only one of"),
            (["poll", "--model", "birch", "--port", "3", "--device", "/dev/x"], "only one of"),
            (["poll", "--model", "birch", "--variant", "lw", "--demo"], "has no variants"),
            (["poll", "--model", "eskar", "--demo"], "cannot be polled yet"),
            (["get", "--model", "eskar", "--demo"], "no settings to read or write yet"),
            (["clear", "--model", "alder", "--demo"], "has no totals to clear"),
            (["clear", "--demo"], "usage: vantrel-cli clear"),
        ]
        for args, complaint in cases:
            with self.subTest(args=args):
                result = self.cli(*args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(complaint, result.stderr)
                self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    clitest.main()
