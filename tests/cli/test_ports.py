"""vantrel-cli ports: one line "COM<n> <path>" per present port, ascending by
number, ports in use marked busy but still listed."""

import clitest


class Ports(clitest.CliTestCase):
    def test_numbered_and_bare_entries_in_ascending_order(self):
        first = self.start_sim("--model", "birch")
        second = self.start_sim("--model", "alder")
        # The numbered entry comes first in the variable but last in the list.
        rows = self.ports_lines("200=%s:%s" % (first.path, second.path))
        numbers = [n for n, _, _ in rows]
        self.assertEqual(numbers, sorted(set(numbers)), "not ascending or repeated")
        by_path = {path: (n, mark) for n, path, mark in rows}
        self.assertEqual(by_path.get(first.path), (200, ""))
        self.assertIn(second.path, by_path)
        self.assertLess(by_path[second.path][0], 200)
        self.assertEqual(rows[-1][0], 200)

    def test_held_port_is_listed_busy(self):
        for holder in ("lock", "vantrel-cli"):
            with self.subTest(holder=holder):
                held = self.start_sim("--model", "birch", "--silent")
                free = self.start_sim("--model", "birch")
                ports = "7=%s:8=%s" % (held.path, free.path)
                holding = self.hold_port(holder, held.path)
                rows = self.ports_lines(ports)
                self.assertIn((7, held.path, "(busy)"), rows)
                self.assertIn((8, free.path, ""), rows)
                holding.stop()

    def test_vanished_device_is_not_listed(self):
        sim = self.start_sim("--model", "birch", "--link", self.tmp + "/gone")
        sim.stop()
        rows = self.ports_lines("9=%s:10=%s" % (self.tmp + "/gone", self.tmp))
        self.assertNotIn(9, [n for n, _, _ in rows])
        self.assertNotIn(10, [n for n, _, _ in rows])


if __name__ == "__main__":
    clitest.main()
