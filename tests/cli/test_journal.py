"""The change journal from the command line: a clear leaves one entry with
the totals it threw away, history lists and filters the entries, a damaged
line is skipped and named, and a site that forbids local records turns the
journal off."""

import glob
import json
import os
import signal
import subprocess

import clitest


class Journal(clitest.CliTestCase):
    def history(self, *args):
        result = self.cli("history", *args, "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)["entries"], result.stderr

    def test_a_clear_leaves_one_entry_with_the_totals_before_it(self):
        result = self.cli("clear", "--model", "grove", "--demo")
        self.assertEqual(result.returncode, 0, result.stderr)
        entries, _ = self.history()
        self.assertEqual(len(entries), 1)
        entry = entries[0]
        self.assertEqual((entry["operation"], entry["model"], entry["port"], entry["result"]),
                         ("clear", "Grove", "demo simulator", "done"))
        self.assertTrue(entry["totalsBefore"], entry)
        self.assertTrue(all("Total" in name for name in entry["totalsBefore"]), entry)
        self.assertTrue(entry["instrumentVersion"], entry)
        self.assertTrue(entry["operator"] and entry["utc"].endswith("Z"), entry)

        # Filters: by model (any spelling) and by date; newest first.
        self.assertEqual(self.cli("clear", "--model", "dune", "--demo").returncode, 0)
        models = [e["model"] for e in self.history()[0]]
        self.assertEqual(models, ["Dune", "Grove"])
        self.assertEqual([e["model"] for e in self.history("--model", "DUNE")[0]], ["Dune"])
        self.assertEqual(self.history("--since", "2999-01-01")[0], [])
        text = self.cli("history")
        self.assertEqual(text.returncode, 0, text.stderr)
        self.assertIn("clear  Dune", text.stdout)
        self.assertIn("before the clear", text.stdout)

    def journal_text(self):
        paths = glob.glob(os.path.join(self.tmp, "data", "Vantrel", "journal-*.jsonl"))
        if not paths:
            return ""
        with open(paths[0]) as f:
            return f.read()

    def test_a_set_keeps_what_was_found_sent_and_left(self):
        result = self.cli("set", "--model", "alder", "--demo", "KFactor=2.5")
        self.assertEqual(result.returncode, 0, result.stderr)
        (entry,) = self.history()[0]
        self.assertEqual((entry["operation"], entry["result"]), ("set", "done"))
        self.assertEqual(entry["sent"]["KFactor"], 2.5)
        self.assertEqual(entry["asLeft"]["KFactor"], 2.5)
        self.assertNotEqual(entry["asFound"]["KFactor"], 2.5)
        self.assertEqual(set(entry["asFound"]), set(entry["sent"]))
        # A set that changes nothing sends nothing and adds nothing.
        result = self.cli("set", "--model", "alder", "--demo", "KFactor=%r" % entry["asFound"]["KFactor"])
        self.assertEqual(len(self.history()[0]), 2)

    def test_a_set_killed_during_its_write_reads_as_interrupted(self):
        """The intent is on disk before the first byte of the write: kill
        the command while the Grove Battery (300 bit/s) is being written."""
        sim = self.start_sim("--model", "grovebattery")
        child = subprocess.Popen(
            [clitest.CLI, "set", "--model", "grovebattery", "--device", sim.path, "KFactor=3"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(child.kill)
        wrote = clitest.wait_until(lambda: '"event":"intent"' in self.journal_text(), 60)
        child.send_signal(signal.SIGKILL)
        child.wait(10)
        self.assertTrue(wrote, "no intent was written")
        (entry,) = self.history()[0]
        self.assertEqual(entry["result"], "interrupted")
        self.assertIsNone(entry["asLeft"])
        self.assertEqual((entry["asFound"]["KFactor"], entry["sent"]["KFactor"]), (2.5, 3))

    def test_readdressing_and_zeroing_leave_their_entries(self):
        moved = self.cli("n2-set-address", "--model", "dune", "--variant", "n2", "--demo",
                         "--from", "248", "--to", "17")
        self.assertEqual(moved.returncode, 0, moved.stderr)
        zeroed = self.cli("zero-temps", "--model", "dune", "--variant", "net", "--demo")
        self.assertEqual(zeroed.returncode, 0, zeroed.stderr)
        zero, move = self.history()[0]
        self.assertEqual((move["operation"], move["result"]), ("n2-address", "done"))
        self.assertEqual((move["asFound"], move["sent"], move["asLeft"]),
                         ({"N2Address": 248}, {"N2Address": 17}, {"N2Address": 17}))
        self.assertEqual((zero["operation"], zero["variant"], zero["result"]),
                         ("zero-temps", "net", "done"))
        self.assertEqual(set(zero["asFound"]), {"T1Correction", "T2Correction"})
        self.assertEqual(set(zero["asLeft"]), {"T1Correction", "T2Correction"})

    def test_port_settings_leave_one_entry_with_what_was_found_and_left(self):
        sim = self.start_sim("--model", "dune", "--variant", "mb")
        target = ("port-settings", "--model", "dune", "--variant", "mb", "--device", sim.path)
        # A read changes nothing and adds nothing.
        self.assertEqual(self.cli(*target).returncode, 0)
        self.assertEqual(self.history()[0], [])
        result = self.cli(*target, "--address", "42", "--bit-rate", "19200", "--format", "ASCII")
        self.assertEqual(result.returncode, 0, result.stderr)
        # Address 0 goes out; this meter keeps the address it had: not
        # taken, and the entry says so.
        zero = self.cli(*target, "--address", "0")
        self.assertEqual(zero.returncode, 1)
        refused, taken = self.history()[0]
        self.assertEqual((taken["operation"], taken["model"], taken["variant"], taken["result"]),
                         ("port-settings", "Dune", "mb", "done"))
        self.assertTrue(taken["instrumentVersion"], taken)
        self.assertEqual(taken["device"], sim.path)
        self.assertEqual(taken["asFound"], {"Address": 17, "BaudRate": 38400, "Format": "RTU"})
        self.assertEqual(taken["sent"], {"Address": 42, "BaudRate": 19200, "Format": "ASCII"})
        self.assertEqual(taken["asLeft"], taken["sent"])
        self.assertEqual(refused["sent"], {"Address": 0})
        self.assertEqual(refused["asFound"], taken["asLeft"])
        self.assertEqual(refused["asLeft"], taken["asLeft"])
        self.assertEqual(refused["result"], "failed: the instrument did not take Address")

    def test_a_damaged_line_is_skipped_and_named(self):
        self.assertEqual(self.cli("clear", "--model", "grove", "--demo").returncode, 0)
        (path,) = glob.glob(os.path.join(self.tmp, "data", "Vantrel", "journal-*.jsonl"))
        with open(path, "a") as f:
            f.write('{"id": "cut short by a crash", "event": "int')
        self.assertEqual(self.cli("clear", "--model", "grove", "--demo").returncode, 0)
        entries, stderr = self.history()
        self.assertEqual(len(entries), 2)
        self.assertRegex(stderr, r"skipped journal-\d{4}\.jsonl line 3: ")

    def test_usage_errors_and_the_setting_that_turns_it_off(self):
        for args in (("--since", "yesterday"), ("--model", "nosuch"), ("--serial",), ("--x",)):
            with self.subTest(args=args):
                result = self.cli("history", *args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
        store = os.path.join(self.tmp, "config", "Vantrel")
        os.makedirs(store)
        with open(os.path.join(store, "settings.reg"), "w") as f:
            f.write("Vantrel settings store 1\n[HKEY_CURRENT_USER\\Software\\Vantrel]\n"
                    '"KeepChangeJournal"=hex:00,00,00,00\n')
        self.assertEqual(self.cli("clear", "--model", "grove", "--demo").returncode, 0)
        self.assertEqual(self.history()[0], [])


if __name__ == "__main__":
    clitest.main()
