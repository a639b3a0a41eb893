// The scripted instrument, the pty server in-process, and vantrel-sim as a
// program: a command sent by CSerialPort over a real pty gets its reply.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "serial/CSerialPort.h"
#include "sim/PtyServer.h"
#include "sim/ScriptedInstrument.h"
#include "tests/platform/PtyTestSupport.h"

// The test's own environment is handed to each spawned simulator, so variables set before the
// spawn, such as VANTREL_SIM, also reach the child.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantrel::sim::LoadScript;
using vantrel::sim::ScriptedInstrument;
using vantrel::sim::Unescape;
using vantrel::testing::MillisecondsSince;
using vantrel::testing::ScratchEnvironment;
using SteadyClock = std::chrono::steady_clock;

namespace {

TEST(ScriptedInstrumentTest, EscapesAndScriptLines) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {R"(v\r)", std::string("v\r")},    {R"(\r\nk=\x7F\\\t)", std::string("\r\nk=\x7F\\\t")},
        {R"(\x00)", std::string(1, '\0')}, {R"(bad\q)", std::nullopt},
        {R"(cut\)", std::nullopt},         {R"(\x4)", std::nullopt},
        {R"(\xZZ)", std::nullopt},
    };
    // Unescape yields nullopt for an unknown escape, a trailing lone backslash, and \x followed by
    // fewer than two hex digits or by non-hex characters; the valid cases show that \x00 gives a
    // real NUL byte.
    for (const auto& c : cases) EXPECT_EQ(Unescape(c.text), c.expected) << c.text;

    ScriptedInstrument instrument;
    std::string error;
    // The script holds a comment, a blank line and two COMMAND<TAB>REPLY lines, one ending in
    // CRLF, so a size of 2 shows that the comment and the blank line add no entries.
    EXPECT_TRUE(LoadScript("# comment\r\nv\\r\t\\r\\nk=1\\r\\n>\r\n\r\nu\tU\n", instrument, error))
        << error;
    EXPECT_EQ(instrument.size(), 2u);
    EXPECT_FALSE(LoadScript("v\n", instrument, error));
    EXPECT_EQ(error, "line 1: expected COMMAND<TAB>REPLY");
    EXPECT_FALSE(LoadScript("ok\tfine\nv\t\\q\n", instrument, error));
    EXPECT_EQ(error, "line 2: bad escape or empty command");
}

// The port, opened on whatever path the test names, at a given speed.
struct PortOnPath {
    CSerialPort port;
    // Port number 42 is mapped to the given path through the scratch environment's port table, so
    // Open() reaches whatever path the test names.
    PortOnPath(ScratchEnvironment& env, const std::string& path, int baud) {
        env.setPorts("42=" + path);
        port.SetPortNumber(42);
        port.SetBaudRate(baud);
    }
};

TEST(PtyServerTest, ServesTheInstrumentAtTheEmulatedBitRate) {
    ScratchEnvironment env("pty-server");
    auto instrument = std::make_shared<ScriptedInstrument>();
    // 2 + 10 + 2 + 6 + 2 + 1 = 23 bytes.
    const std::string reply = "\r\nk=7F000000\r\nu=0100\r\n>";  // 23 bytes
    instrument->expect("v\r", reply);
    // With no response delay, the measured time comes only from the 1200 bit/s emulation.
    instrument->faults.responseDelay = 0ms;
    vantrel::sim::PtyServer server(instrument, 1200);
    ASSERT_EQ(server.start(), 0);
    PortOnPath target(env, server.slavePath(), 1200);
    ASSERT_EQ(target.port.Open(), 0);

    const auto t0 = SteadyClock::now();
    ASSERT_EQ(target.port.Write("v\r"), 0);
    char buf[257];
    // len goes in as the room in buf and comes back as the count read, which is why buf has one
    // spare byte.
    std::size_t len = 256;
    ASSERT_EQ(target.port.ReadUntil(buf, len, ">", 1, 2), 0);
    const double ms = MillisecondsSince(t0);
    EXPECT_EQ(std::string(buf, len), reply);
    // 23 bytes of 10 bits at 1200 bit/s take about 192 ms. The bound sits
    // halfway to a read that missed the marker and waited its 1 s of quiet.
    EXPECT_GE(ms, 185);
    // 192 ms of transfer plus 1000 ms of quiet is about 1192 ms, and 700 lies roughly midway
    // between 192 and 1192.
    EXPECT_LT(ms, 700);

    // An unknown command gets no answer; the port stays usable.
    std::string none;
    ASSERT_EQ(target.port.Write("zz\r"), 0);
    EXPECT_EQ(target.port.Read(none, 64, 0), 0);
    EXPECT_EQ(none, "");
    // Stopping closes the pty: the port sees the device vanish.
    server.stop();
    EXPECT_FALSE(server.running());
    EXPECT_EQ(target.port.Read(none, 64, 6), 0);
    EXPECT_FALSE(target.port.IsOpen());
}

// vantrel-sim sits beside this test program's folder in the build tree.
std::string SimulatorProgram() {
    // If VANTREL_SIM is unset, the path is derived from the running executable: for
    // /b/tests/simtest, it is /b/tools/vantrel-sim.
    if (const char* p = std::getenv("VANTREL_SIM")) return p;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
            "vantrel-sim")
        .string();
}

// Runs a program with its standard output on a pipe; the destructor kills and reaps any child that
// exitCode has not already collected.
struct Spawned {
    pid_t pid = -1;
    int out = -1;

    explicit Spawned(const std::vector<std::string>& args) {
        int pipeFds[2];
        // If the pipe fails, pid and out both stay -1, and the caller's pid check fails.
        if (::pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, the pipe's write end becomes standard output and its read end is closed.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // posix_spawn does not search PATH, so argv[0] must be a usable path.
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        // The parent has closed its write end, so once the child exits, the read end reports end
        // of file and firstLine stops.
        out = pipeFds[0];
    }
    ~Spawned() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
    }
    // The first line of standard output, waiting at most 5 s for it.
    std::string firstLine() const {
        std::string line;
        const auto t0 = SteadyClock::now();
        while (MillisecondsSince(t0) < 5000) {
            pollfd p{out, POLLIN, 0};
            // Each wait is at most 100 ms, so the 5 s deadline is checked even while the child
            // writes nothing.
            if (::poll(&p, 1, 100) <= 0) continue;
            char ch;
            if (::read(out, &ch, 1) != 1) break;
            if (ch == '\n') return line;
            line += ch;
        }
        return line;
    }
    // The exit code, or -1 when the program has not ended within 5 s.
    int exitCode() {
        // 500 tries 10 ms apart gives the 5 s limit.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // Clearing pid keeps the destructor from killing or waiting on a child that is
                // already reaped.
                pid = -1;
                // A death by signal maps to 128 plus the signal number, as shells report it;
                // SIGKILL (9) gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
};

TEST(VantrelSimTest, ServesAScriptedCommandOverItsLinkAndStopsCleanly) {
    const std::string program = SimulatorProgram();
    if (!fs::exists(program)) GTEST_SKIP() << "vantrel-sim not built at " << program;
    ScratchEnvironment env("vantrel-sim");
    const std::string link = (env.dir / "instrument").string();
    // A dangling symlink is placed at the link path first, so the test checks that vantrel-sim
    // replaces it.
    fs::create_symlink("/nonexistent", link);  // a stale link is replaced
    const std::string script = (env.dir / "script.txt").string();
    // The script adds a second command, u\r, alongside the one given by --expect/--reply, so one
    // run serves both sources.
    std::ofstream(script) << "u\\r\t\\r\\nu=0100\\r\\n\n";

    Spawned sim({program, "--expect", "v\\r", "--reply", "\\r\\nk=7F000000\\r\\n", "--script",
                 script, "--baud", "9600", "--link", link});
    ASSERT_GT(sim.pid, 0);
    const std::string path = sim.firstLine();
    // The program's first output line must be the pty's path; the link must point at it.
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    EXPECT_EQ(fs::read_symlink(link).string(), path);

    PortOnPath target(env, link, 9600);
    ASSERT_EQ(target.port.Open(), 0);
    std::string reply;
    ASSERT_EQ(target.port.Write("v\r"), 0);
    ASSERT_EQ(target.port.Read(reply, 256, 0), 0);
    EXPECT_EQ(reply, "\r\nk=7F000000\r\n");
    ASSERT_EQ(target.port.Write("u\r"), 0);
    ASSERT_EQ(target.port.Read(reply, 256, 0), 0);
    EXPECT_EQ(reply, "\r\nu=0100\r\n");
    target.port.Close();

    // SIGTERM must produce exit code 0 and remove the link the program made.
    ASSERT_EQ(::kill(sim.pid, SIGTERM), 0);
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(fs::is_symlink(link));
}

TEST(VantrelSimTest, RefusesToReplaceAFileAndRejectsBadUsage) {
    const std::string program = SimulatorProgram();
    if (!fs::exists(program)) GTEST_SKIP() << "vantrel-sim not built at " << program;
    ScratchEnvironment env("vantrel-sim-usage");
    const std::string file = (env.dir / "precious").string();
    std::ofstream(file) << "keep me";
    struct Case {
        std::vector<std::string> args;
        int exit;
    } cases[] = {
        {{"--link", file}, 1},
        {{"--model", "no-such-model"}, 2},
        {{"--model", "alder", "--variant", "no-such-variant"}, 2},
        {{"--variant", "x"}, 2},
        {{"--expect", "v\\r"}, 2},
        {{"--reply", "x"}, 2},
        {{"--expect", "\\q", "--reply", "x"}, 2},
        {{"--baud", "fast"}, 2},
        {{"--frobnicate"}, 2},
        {{"--help"}, 0},
    };
    // A refusal to overwrite a regular file exits with 1, usage errors exit with 2, and --help
    // exits with 0; each case is a fresh process.
    for (const auto& c : cases) {
        std::vector<std::string> args{program};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Spawned sim(args);
        EXPECT_EQ(sim.exitCode(), c.exit) << c.args.front();
    }
    // The refused --link run must leave the file's contents as written.
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep me");
}

}  // namespace
