"""get --save / set --file: a settings file written from one instrument and
written into another; files of another model and damaged files send
nothing; report --pdf writes a commissioning record."""

import json
import os
import re
import stat

import clitest


class SettingsFile(clitest.CliTestCase):
    def save(self, *args):
        path = os.path.join(self.tmp, "settings.json")
        result = self.cli("get", *args, "--demo", "--save", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(path, encoding="ascii") as f:
            return path, json.load(f)

    def test_saved_file_names_the_instrument_and_its_record(self):
        path, document = self.save("--model", "dune", "--variant", "n2")
        self.assertEqual(document["schema"], 1)
        self.assertEqual(document["model"], "Dune")
        self.assertEqual(document["variant"], "n2")
        self.assertEqual(document["firmware"], document["fields"]["Version"])
        self.assertIn("KFactor", document["fields"])

    def test_set_from_a_file_writes_and_reads_back(self):
        path, document = self.save("--model", "birch")
        document["fields"]["KFactor"] = 3.25
        document["fields"]["Colour"] = "red"
        with open(path, "w", encoding="ascii") as f:
            json.dump(document, f)
        result = self.cli("set", "--model", "birch", "--demo", "--file", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"(?m)^  KFactor: [-\d.]+ -> 3\.25$")
        self.assertIn("Parameters loaded and read back:", result.stdout)
        self.assertIn("note: Ignored fields the Birch does not have: Colour", result.stderr)

    def test_files_that_cannot_be_loaded_send_nothing(self):
        path, _ = self.save("--model", "birch")
        damaged = os.path.join(self.tmp, "damaged.json")
        with open(path, encoding="ascii") as f:
            text = f.read()
        with open(damaged, "w", encoding="ascii") as f:
            f.write(text[: len(text) // 2])
        cases = [
            (path, "alder", "The file holds the settings of the Birch, not of the Alder."),
            (damaged, "birch", "The file is not a settings file that can be read"),
            (os.path.join(self.tmp, "absent.json"), "birch", "cannot read"),
        ]
        for file, model, message in cases:
            with self.subTest(model=model, file=os.path.basename(file)):
                result = self.cli("set", "--model", model, "--demo", "--file", file)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
                self.assertNotIn("Parameters loaded", result.stdout)

    def test_report_is_a_one_page_pdf(self):
        pdf = os.path.join(self.tmp, "report.pdf")
        result = self.cli("report", "--model", "cedar", "--demo", "--pdf", pdf)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(pdf, "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(b"%PDF-"))
        self.assertEqual(len(re.findall(rb"/Type\s*/Page\b", data)), 1)

    def test_report_takes_the_tag_and_technician(self):
        pdf = os.path.join(self.tmp, "tagged.pdf")
        result = self.cli("report", "--model", "dune", "--demo", "--pdf", pdf,
                          "--tag", "Plant room, FT-101", "--technician", "J. Smith")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(pdf, "rb") as f:
            self.assertTrue(f.read().startswith(b"%PDF-"))

    def test_report_needs_its_file(self):
        result = self.cli("report", "--model", "cedar", "--demo")
        self.assertEqual(result.returncode, 2)
        self.assertIn("give --pdf FILE", result.stderr)

    def test_only_regular_files_are_written_and_links_are_followed(self):
        """A saved file or report goes only where a regular file is or will
        be: a pipe, a folder or a link to a device is refused before the
        instrument is read (exit 2) and stays as it was; a link is followed
        and stays a link."""
        pipe = os.path.join(self.tmp, "pipe")
        os.mkfifo(pipe)
        folder = os.path.join(self.tmp, "folder")
        os.mkdir(folder)
        to_device = os.path.join(self.tmp, "to-device")
        os.symlink("/dev/null", to_device)
        cases = [
            (pipe, "it is a pipe, not a regular file"),
            (folder, "it is a folder, not a regular file"),
            (to_device, "it leads to a device, not a regular file"),
            (os.path.join(self.tmp, "none", "x.json"), "No such file or directory"),
        ]
        for path, why in cases:
            for args in (("get", "--model", "birch", "--demo", "--save", path),
                         ("report", "--model", "cedar", "--demo", "--pdf", path)):
                with self.subTest(command=args[0], path=os.path.basename(path)):
                    result = self.cli(*args)
                    self.assertEqual(result.returncode, 2, result.stdout)
                    self.assertIn("cannot write %s: %s" % (path, why), result.stderr)
                    self.assertEqual(result.stdout, "")
        self.assertTrue(stat.S_ISFIFO(os.lstat(pipe).st_mode))
        self.assertTrue(os.path.isdir(folder))
        self.assertEqual(os.readlink(to_device), "/dev/null")

        elsewhere = os.path.join(self.tmp, "elsewhere.json")
        with open(elsewhere, "w", encoding="ascii") as f:
            f.write("old")
        link = os.path.join(self.tmp, "link.json")
        os.symlink(elsewhere, link)
        result = self.cli("get", "--model", "birch", "--demo", "--save", link)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.islink(link))
        with open(elsewhere, encoding="ascii") as f:
            self.assertEqual(json.load(f)["model"], "Birch")


if __name__ == "__main__":
    clitest.main()
