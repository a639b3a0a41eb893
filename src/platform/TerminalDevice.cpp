/*
 * Decides whether a path names a terminal device. stat() must show a character device, whose major
 * and minor numbers are then looked up in the kernel's terminal driver list. Where that list
 * cannot be read, the device is opened and asked with isatty(). The file also checks whether a
 * port's path exists.
 */
#include "platform/TerminalDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/TextFile.h"

namespace vantrel {

namespace {

// "/proc/tty/drivers": one driver a line, "name /dev/base major minors type",
// minors one number or "first-last".
constexpr const char* kTerminalDrivers = "/proc/tty/drivers";

std::optional<unsigned> Number(std::string_view text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a text made entirely of digits counts: "64" gives 64, while "64-" and "" give none.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool ListedAsTerminal(const std::string& drivers, unsigned major, unsigned minor) {
    std::istringstream lines(drivers);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;) word.push_back(w);
        // Fields are counted from the end: in "serial /dev/ttyS 4 64-111 serial" the major is
        // third from the end and the minors second from the end. A device 4:70 matches that line,
        // 4:200 does not. Lines with fewer than five words are skipped.
        if (word.size() < 5) continue;
        const auto listedMajor = Number(word[word.size() - 3]);
        const std::string& minors = word[word.size() - 2];
        const std::size_t dash = minors.find('-');
        const auto first = Number(std::string_view(minors).substr(0, dash));
        const auto last =
            dash == std::string::npos ? first : Number(std::string_view(minors).substr(dash + 1));
        if (listedMajor && first && last && *listedMajor == major && minor >= *first &&
            minor <= *last)
            return true;
    }
    return false;
}

// Without the driver list: a terminal says so when asked. Opened without
// waiting and without becoming the controlling terminal.
bool AnswersAsTerminal(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // A failed open counts as a terminal, so a busy port is not refused here.
    if (fd < 0) return true;  // busy or not ours to open: cannot tell
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

}  // namespace

bool IsTerminalDevice(const std::string& path, std::string& why) {
    struct stat st {};
    // stat() follows links, so a link is judged by the device it leads to.
    if (::stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISCHR(st.st_mode)) {
        why = "it is not a device";
        return false;
    }
    std::string drivers;
    std::string error;
    // A zero idle limit reads the driver list without waiting for data.
    const bool listed = ReadTextFile(kTerminalDrivers, drivers, error, std::chrono::milliseconds(0))
                            ? ListedAsTerminal(drivers, major(st.st_rdev), minor(st.st_rdev))
                            : AnswersAsTerminal(path);
    if (!listed) why = "it is a device of another kind, not a serial port or terminal";
    return listed;
}

bool PortDeviceExists(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

}  // namespace vantrel
