/*
 * Writes the journal's JSON lines. Begin stamps an intent with UTC and local times, an id, the
 * operator, host and program version, and appends it to the year's file. Finish appends the
 * outcome to the file the last successful intent went to. Append builds the folder path, opens the
 * file for appending without following links, and refuses anything but a regular file. It closes
 * off a cut-short last line, writes the whole line, and syncs it to disk before closing. Every
 * failure leaves its reason in error_ and returns false.
 */
#include "journal/ChangeJournal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/CSettingsKey.h"

namespace {

std::string Stamp(std::time_t t, bool utc) {
    std::tm parts{};
    if (utc)
        ::gmtime_r(&t, &parts);
    else
        ::localtime_r(&t, &parts);
    char text[40];
    std::strftime(text, sizeof text, utc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%dT%H:%M:%S%z", &parts);
    std::string out = text;
    // +0100 as +01:00, the form ISO 8601 readers take everywhere.
    if (!utc && out.size() >= 5) out.insert(out.size() - 2, ":");
    return out;
}

// The year is taken in UTC, so the file a line goes to follows the UTC date, not the local one.
int YearOf(std::time_t t) {
    std::tm parts{};
    ::gmtime_r(&t, &parts);
    return parts.tm_year + 1900;
}

// Tries the password entry, then $USER, then falls back to the numeric uid.
std::string OperatorName() {
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_name) return user->pw_name;
    if (const char* name = std::getenv("USER"); name && *name) return name;
    return "uid " + std::to_string(::geteuid());
}

std::string HostName() {
    char name[256] = {};
    // The buffer is zeroed and one byte longer than the size passed, so a name cut short still
    // ends in a NUL.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

bool MakeFolders(const std::string& folder) {
    // Each prefix ending before a '/' is made, then the whole path. For "/a/b" that is "/a" and
    // then "/a/b". Starting at 1 skips the root, and folders that already exist are accepted.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool WriteWhole(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried, and a zero-byte write counts as failure so the loop
        // cannot spin. A partial write carries on from where it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether the file's last byte closes its last line (an empty file does).
bool EndsWithNewline(int fd) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // An lseek error (-1) is treated like an empty file, so no newline is put in front.
    if (size <= 0) return true;
    char last = '\n';
    // pread reads at an offset and leaves the file position alone; under O_APPEND each write goes
    // to the end regardless. A failed read counts as an open line.
    return ::pread(fd, &last, 1, size - 1) == 1 && last == '\n';
}

}  // namespace

bool ChangeJournal::Enabled() {
    CSettingsKey settings;
    settings.SetRootKey(CSettingsKey::CurrentUser);
    // With no Vantrel key at all, the journal is on.
    if (!settings.SetKey("Software\\Vantrel", false)) return true;
    return settings.ReadInt("KeepChangeJournal", 1) != 0;
}

ChangeJournal::ChangeJournal(std::string folder) : folder_(std::move(folder)) {}

std::string ChangeJournal::DefaultFolder() {
#ifdef _WIN32
    // The user's own application data on this machine (not roaming).
    if (const char* local = std::getenv("LOCALAPPDATA"); local && *local)
        return std::string(local) + "\\Vantrel";
#endif
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/Vantrel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/Vantrel";
    return "/tmp/Vantrel";
}

std::string JournalFileOf(const std::string& folder, int year) {
    return folder + "/journal-" + std::to_string(year) + ".jsonl";
}

std::string ChangeJournal::Begin(const JournalIntent& intent) {
    // Shared by every ChangeJournal in the process, so two journals never hand out the same count.
    static std::atomic<unsigned> counter{0};
    const std::time_t now = std::chrono::system_clock::to_time_t(now_());
    JournalEntry entry;
    entry.utc = Stamp(now, true);
    entry.local = Stamp(now, false);
    // Unique across processes and within one: the time, the process, a count.
    entry.id = entry.utc.substr(0, 19) + "-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter.fetch_add(1));
    entry.operatorName = OperatorName();
    entry.host = HostName();
    entry.programVersion = VANTREL_VERSION_TEXT;
    entry.intent = intent;
    const std::string path = JournalFileOf(folder_, YearOf(now));
    // Only a written intent sets lastFile_ and yields an id.
    if (!Append(path, IntentLine(entry))) return {};
    lastFile_ = path;
    return entry.id;
}

bool ChangeJournal::Finish(const std::string& id, const JournalOutcome& outcome) {
    if (id.empty()) return false;
    const std::time_t now = std::chrono::system_clock::to_time_t(now_());
    // Using lastFile_ keeps an outcome in the same file as its intent even after the year changes;
    // with no intent written yet, the current year's file is used.
    const std::string path = lastFile_.empty() ? JournalFileOf(folder_, YearOf(now)) : lastFile_;
    return Append(path, OutcomeLine(id, Stamp(now, true), outcome));
}

bool ChangeJournal::Append(const std::string& path, const std::string& line) {
    if (!MakeFolders(folder_)) {
        error_ = "cannot make " + folder_ + ": " + std::strerror(errno);
        return false;
    }
    // Only ever appended to, never through a link or into a device (read
    // too, to see whether a crash left its last line open).
    const int fd =
        ::open(path.c_str(),
               O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        error_ = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error_ = "cannot write " + path + ": it is not a regular file";
        return false;
    }
    // A line a crash cut short is closed off, so that it damages only itself.
    const std::string bytes = (EndsWithNewline(fd) ? "" : "\n") + line + "\n";
    int err = 0;
    // A failed write that did not set errno is reported as ENOSPC.
    if (!WriteWhole(fd, bytes)) err = errno ? errno : ENOSPC;
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    // close always runs, but its error is reported only when nothing failed before it.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        error_ = "cannot write " + path + ": " + std::strerror(err);
        return false;
    }
    // Cleared on success, so error() describes only the latest failed call.
    error_.clear();
    return true;
}
