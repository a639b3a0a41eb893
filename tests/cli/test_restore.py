"""vantrel-cli restore: an instrument put back as a journal entry found it,
through the settings path that set --file takes, and journaled itself; an
entry made on another instrument is refused unless --force; entries that
hold nothing to restore and other mistakes are usage errors."""

import glob
import json
import os

import clitest


class Restore(clitest.CliTestCase):
    def history(self):
        result = self.cli("history", "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)["entries"]

    def journal_path(self):
        (path,) = glob.glob(os.path.join(self.tmp, "data", "Vantrel", "journal-*.jsonl"))
        return path

    def add_copy_of(self, entry_id, new_id, outcome=True, **changes):
        """Appends a copy of the entry `entry_id` under `new_id`, its intent
        changed by `changes`; without its outcome when `outcome` is false."""
        with open(self.journal_path()) as f:
            lines = [json.loads(line) for line in f if line.strip()]
        with open(self.journal_path(), "a") as f:
            for line in lines:
                if line["id"] != entry_id or (line["event"] == "outcome" and not outcome):
                    continue
                line["id"] = new_id
                if line["event"] == "intent":
                    line.update(changes)
                f.write(json.dumps(line) + "\n")

    def changed_alder(self):
        """A simulated Alder whose KFactor and FilterCoefficient were set;
        the sim and the set's entry. What the instrument holds is told by
        the journal: each entry's as-found and as-left are reads of it."""
        sim = self.start_sim("--model", "alder")
        result = self.cli("set", "--model", "alder", "--device", sim.path, "KFactor=3.5",
                          "FilterCoefficient=7")
        self.assertEqual(result.returncode, 0, result.stderr)
        (entry,) = self.history()
        self.assertEqual(entry["asLeft"]["KFactor"], 3.5)
        return sim, entry

    def test_restore_puts_the_instrument_back_and_journals_itself(self):
        sim, entry = self.changed_alder()
        result = self.cli("restore", "--entry", entry["id"], "--device", sim.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("KFactor: 3.5 -> ", result.stdout)
        self.assertIn("Parameters loaded and read back", result.stdout)

        restore, _ = self.history()
        self.assertEqual((restore["operation"], restore["model"], restore["result"]),
                         ("restore", "Alder", "done"))
        self.assertEqual(restore["restoredFrom"], entry["id"])
        self.assertEqual(restore["device"], sim.path)
        self.assertEqual(restore["asFound"], entry["asLeft"])
        self.assertEqual(restore["asLeft"], entry["asFound"])
        self.assertEqual(restore["instrumentVersion"], entry["instrumentVersion"])
        text = self.cli("history")
        self.assertIn("restores what entry %s found" % entry["id"], text.stdout)

        # Restoring again finds nothing to send and adds no entry.
        again = self.cli("restore", "--entry", entry["id"], "--device", sim.path)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn("Nothing was sent", again.stdout)
        self.assertEqual(len(self.history()), 2)
        self.assertEqual(sim.stop(), 0)

    def test_an_interrupted_entry_restores_what_it_found(self):
        """Its intent, with the values found, was on disk before the change
        began: restoring from it is allowed, and said."""
        sim, entry = self.changed_alder()
        self.add_copy_of(entry["id"], "cut-off", outcome=False)
        self.assertEqual(self.history()[0]["result"], "interrupted")
        result = self.cli("restore", "--entry", "cut-off", "--device", sim.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("entry cut-off was interrupted", result.stderr)
        restore = self.history()[0]
        self.assertEqual((restore["restoredFrom"], restore["result"]), ("cut-off", "done"))
        self.assertEqual(restore["asLeft"], entry["asFound"])

    def test_another_instrument_is_refused_unless_forced(self):
        """The Alder names no serial number: an entry that names one was
        made on another instrument, as is one of another version."""
        sim, entry = self.changed_alder()
        for field, value in (("serialNumber", "99999"), ("instrumentVersion", "9.99")):
            with self.subTest(field=field):
                other = "other-" + field
                self.add_copy_of(entry["id"], other, **{field: value})
                refused = self.cli("restore", "--entry", other, "--device", sim.path)
                self.assertEqual(refused.returncode, 2, refused.stderr)
                self.assertIn("is not the one of entry " + other, refused.stderr)
                self.assertIn("(the entry's %s)" % value, refused.stderr)
                self.assertIn("nothing was sent", refused.stderr)
                self.assertEqual(refused.stdout, "")
        # Refused before the write: no restore was journaled.
        self.assertEqual([e["operation"] for e in self.history()], ["set"] * 3)

        forced = self.cli("restore", "--entry", "other-serialNumber", "--device", sim.path,
                          "--force")
        self.assertEqual(forced.returncode, 0, forced.stderr)
        self.assertIn("restoring onto another instrument", forced.stderr)
        restore = self.history()[0]
        self.assertEqual((restore["restoredFrom"], restore["result"]),
                         ("other-serialNumber", "done"))
        self.assertEqual(restore["asLeft"], entry["asFound"])

    def test_entries_with_nothing_to_restore_and_usage_errors(self):
        demo = ("--demo",)
        self.assertEqual(self.cli("set", "--model", "alder", *demo, "KFactor=3.5").returncode, 0)
        self.assertEqual(self.cli("clear", "--model", "grove", *demo).returncode, 0)
        ported = self.cli("port-settings", "--model", "dune", "--variant", "mb", *demo,
                          "--address", "42")
        self.assertEqual(ported.returncode, 0, ported.stderr)
        port_entry, clear_entry, entry = self.history()
        self.assertEqual(port_entry["operation"], "port-settings")
        cases = (
            ((), "give --entry ID"),
            (("--entry",), "--entry needs a value"),
            (("--entry", "no-such-entry", *demo), "no entry no-such-entry"),
            (("--entry", clear_entry["id"], *demo), "holds no settings as found"),
            (("--entry", port_entry["id"], *demo), "set it back with port-settings"),
            (("--entry", entry["id"], "--model", "grove", *demo), "is of the Alder"),
            (("--entry", entry["id"], "--variant", "net", *demo), "is of variant ''"),
            (("--entry", entry["id"]), "give --port N, --device PATH or --demo"),
            (("--entry", entry["id"], "--port", "3", *demo), "give only one"),
        )
        for args, said in cases:
            with self.subTest(args=args):
                result = self.cli("restore", *args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(said, result.stderr)
                self.assertEqual(result.stdout, "")
        # The model named as the entry names it, in any spelling, is no
        # mistake (the demo instrument is a fresh one: nothing to send).
        same = self.cli("restore", "--entry", entry["id"], "--model", "ALDER", *demo)
        self.assertEqual(same.returncode, 0, same.stderr)
        self.assertIn("Nothing was sent", same.stdout)
        self.assertEqual(len(self.history()), 3)


if __name__ == "__main__":
    clitest.main()
