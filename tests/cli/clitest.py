"""Shared fixture of the command-line tests.

Each test gets its own settings and data folders (XDG_CONFIG_HOME and
XDG_DATA_HOME, where the change journal goes, in a temporary directory)
and no VANTREL_PORTS of its own unless it sets one. Every --demo runs on virtual time (VANTREL_DEMO_CLOCK=virtual): its quiet times and
pauses are counted, not waited, so a demo's result never depends on how
busy the machine is. Only the tests on real pseudo-terminals (vantrel-sim,
socat) take real time, and they wait for conditions, not for durations. Every process
a test starts is stopped by the test's cleanups, also when the test fails;
children also get SIGTERM from the kernel should the test runner itself be
killed (ctest's timeout), so no simulator outlives its test.

Run a script as: python3 SCRIPT PATH_TO_VANTREL_CLI PATH_TO_VANTREL_SIM
"""

import ctypes
import os
import re
import selectors
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

CLI = ""
SIM = ""

PORT_LINE = re.compile(r"^COM(\d+) (\S+)( \(busy\)| \(no access\))?$")
COMM_ERROR = "Communication Error, Check Cables & Try Again"

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def _read_line(stream, timeout):
    """One line from a child's pipe, or None when none comes in time."""
    fd = stream.fileno()
    data = b""
    deadline = time.monotonic() + timeout
    with selectors.DefaultSelector() as sel:
        sel.register(fd, selectors.EVENT_READ)
        while b"\n" not in data:
            left = deadline - time.monotonic()
            if left <= 0 or not sel.select(left):
                return None
            chunk = os.read(fd, 1)
            if not chunk:
                return None
            data += chunk
    return data.decode(errors="replace").rstrip("\n")


def has_open(child, path):
    """Whether the running `child` has the device `path` open. Read from
    /proc, so asking never touches the port: probing it the way `ports` does
    would take its lock for a moment, and a program opening it just then
    would find it busy."""
    target = os.path.realpath(path)
    folder = "/proc/%d/fd" % child.proc.pid
    try:
        descriptors = os.listdir(folder)
    except OSError:
        return False
    for fd in descriptors:
        try:
            if os.readlink(os.path.join(folder, fd)) == target:
                return True
        except OSError:
            pass
    return False


def wait_until(condition, timeout, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        if condition():
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(interval)


class Child:
    """A started program; stop() ends it (SIGTERM, then SIGKILL) and
    returns its exit code."""

    def __init__(self, argv, env, log_path, stdin=subprocess.DEVNULL):
        self.argv = argv
        self.log_path = log_path
        self._log = open(log_path, "wb")
        self.proc = subprocess.Popen(
            argv,
            stdin=stdin,
            stdout=subprocess.PIPE,
            stderr=self._log,
            env=env,
            preexec_fn=_die_with_parent,
        )

    def alive(self):
        return self.proc.poll() is None

    def stop(self, sig=signal.SIGTERM, timeout=5):
        if self.proc.stdin and self.proc.poll() is None:
            # A child reading its input ends on its own when that closes.
            self.proc.stdin.close()
            try:
                self.proc.wait(2)
            except subprocess.TimeoutExpired:
                pass
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
            try:
                self.proc.wait(timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for stream in (self.proc.stdin, self.proc.stdout):
            if stream:
                stream.close()
        self._log.close()
        return self.proc.returncode

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")


class CliTestCase(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vantrel-cli-test-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.env = dict(os.environ)
        self.env.pop("VANTREL_PORTS", None)
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.tmp, "config")
        self.env["XDG_DATA_HOME"] = os.path.join(self.tmp, "data")
        self.env["VANTREL_DEMO_CLOCK"] = "virtual"
        self._children = 0

    def _log_path(self, name):
        self._children += 1
        return os.path.join(self.tmp, "%02d-%s.log" % (self._children, name))

    def start(self, argv, name, stdin=subprocess.DEVNULL, env=None):
        child = Child(argv, env or self.env, self._log_path(name), stdin)
        self.addCleanup(child.stop)
        return child

    def cli(self, *args, ports=None, timeout=30):
        """Runs vantrel-cli to the end; `ports` becomes VANTREL_PORTS."""
        env = dict(self.env)
        if ports is not None:
            env["VANTREL_PORTS"] = ports
        return subprocess.run(
            [CLI, *args],
            env=env,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            timeout=timeout,
            preexec_fn=_die_with_parent,
            text=True,
            errors="replace",
        )

    def start_sim(self, *args):
        """Starts vantrel-sim; returns the child with .path set to the
        device path it printed first."""
        sim = self.start([SIM, *args], "sim")
        sim.path = _read_line(sim.proc.stdout, 10)
        if not sim.path:
            self.fail("vantrel-sim %s printed no device path:\n%s" % (args, sim.log()))
        return sim

    def start_relay(self, device):
        """A socat pseudo-terminal relaying to `device`; returns the child,
        with .path set to its new terminal, once socat is moving data."""
        socat = shutil.which("socat")
        if not socat:
            self.skipTest("socat is not installed")
        link = os.path.join(self.tmp, "relay")
        relay = self.start(
            [socat, "-d", "-d", "pty,rawer,link=" + link, "open:" + device + ",rawer"],
            "socat",
        )
        ready = wait_until(
            lambda: not relay.alive() or "starting data transfer loop" in relay.log(), 10
        )
        if not ready or not relay.alive() or not os.path.exists(link):
            self.fail("socat did not start relaying:\n" + relay.log())
        relay.path = link
        return relay

    def hold_port(self, kind, path):
        """Keeps `path` open the way a serial program does (exclusive lock)
        until the test ends. `kind` "lock": a small holder that keeps it
        until stopped; "vantrel-cli": a poll of the Eskar pulse receiver,
        which on a silent line holds the port for over six seconds (two read
        attempts of three one-second silences each), long enough for a busy
        machine to see it held and to try the port meanwhile."""
        if kind == "lock":
            holder = self.start(
                [sys.executable, "-c", _HOLDER, path], "holder", stdin=subprocess.PIPE
            )
            line = _read_line(holder.proc.stdout, 10)
            self.assertEqual(line, "held", "the holder could not take the port:\n" + holder.log())
            return holder
        holder = self.start([CLI, "poll", "--model", "eskar", "--variant", "pulse", "--device", path], "holder")
        held = wait_until(lambda: has_open(holder, path) or not holder.alive(), 30, 0.01)
        self.assertTrue(held and holder.alive(),
                        "vantrel-cli never held %s:\n%s" % (path, holder.log()))
        return holder

    def ports_lines(self, ports):
        """`vantrel-cli ports` as (number, path, mark) tuples, checked for form."""
        result = self.cli("ports", ports=ports)
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = []
        for line in result.stdout.splitlines():
            m = PORT_LINE.match(line)
            self.assertIsNotNone(m, "malformed ports line %r" % line)
            rows.append((int(m.group(1)), m.group(2), (m.group(3) or "").strip()))
        return rows


# Opens the port as vantrel-cli does (exclusive flag and lock), says so, and
# keeps it until its standard input closes or it is signalled.
_HOLDER = r"""
import fcntl, os, sys, termios
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
fcntl.ioctl(fd, termios.TIOCEXCL)
print("held", flush=True)
try:
    sys.stdin.read()
finally:
    fcntl.ioctl(fd, termios.TIOCNXCL)
    os.close(fd)
"""


def main():
    global CLI, SIM
    if len(sys.argv) != 3:
        sys.exit("usage: %s VANTREL_CLI VANTREL_SIM" % sys.argv[0])
    CLI, SIM = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=[sys.argv[0], "-v"])
