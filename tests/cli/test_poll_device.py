"""poll of a Birch served by vantrel-sim on a pseudo-terminal: by device
path, through a socat relay (a peer the program did not write), and by a COM
number that VANTREL_PORTS maps to the device."""

import json

import clitest

# What the Birch simulator reports whenever it is asked.
STEADY = {"ModelText": "Birch", "Version": "2.05", "InputType": "p", "UnitsCode": 1,
          "PulseUnitsCode": 32, "PulseVolume": 1, "PulseWidth": 100, "ValueN": 8, "Offset": 0}


class PollDevice(clitest.CliTestCase):
    def poll(self, *target, ports=None):
        result = self.cli("poll", "--model", "birch", *target, "--json", ports=ports)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def assertBirch(self, out):
        record = out["record"]
        for key, value in STEADY.items():
            self.assertEqual(record[key], value, key)
        self.assertAlmostEqual(record["KFactor"], 13.7428, places=4)
        self.assertEqual((out["vertext"], out["FlowRateUnits"]), ("2.05", "gpm"))
        self.assertAlmostEqual(float(out["FlowRate"]), record["CurrentRate"], delta=0.0051)
        # The sensor frequency follows from the rate: every field was read
        # from its own key, unaltered on the way.
        expected = record["CurrentRate"] * record["KFactor"] / 60 + record["Offset"]
        self.assertAlmostEqual(record["ValueI"], expected, delta=1e-3 * expected)

    def test_direct_and_through_socat_read_the_same(self):
        sim = self.start_sim("--model", "birch")
        direct = self.poll("--device", sim.path)
        self.assertBirch(direct)
        relayed = self.poll("--device", self.start_relay(sim.path).path)
        self.assertBirch(relayed)
        self.assertEqual(relayed["record"]["KFactor"], direct["record"]["KFactor"])

    def test_text_output_of_a_device(self):
        sim = self.start_sim("--model", "birch")
        result = self.cli("poll", "--model", "birch", "--device", sim.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"^FlowRate: \d+\.\d\d\nFlowRateUnits: gpm\nverlbtext: Ver\nvertext: 2\.05\n$")

    def test_port_number_from_the_environment(self):
        link = self.tmp + "/birch"
        sim = self.start_sim("--model", "birch", "--link", link)
        for ports in ("42=" + sim.path, "42=" + link, "/dev/null-not-here:42=" + link):
            with self.subTest(VANTREL_PORTS=ports):
                self.assertBirch(self.poll("--port", "42", ports=ports))


if __name__ == "__main__":
    clitest.main()
