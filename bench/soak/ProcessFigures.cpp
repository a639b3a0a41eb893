/*
 * Reads this process's figures from /proc and from the C library's allocator. ForEachDescriptor
 * walks /proc/self/fd and is shared by three callers: one only counts, one also discounts the
 * eventfds of worker threads, and one names each target. MainThreadTimes keeps its own descriptor
 * open between calls.
 */
#include "ProcessFigures.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace soak {

long ResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            // strtol skips the spaces after the label and stops at " kB": "VmRSS:   12345 kB"
            // gives 12345.
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    std::fclose(status);
    return kib;
}

long HeapInUseKiB() {
    const struct mallinfo2 info = ::mallinfo2();
    // Ordinary blocks in use plus mmapped blocks, in bytes; the division truncates to whole KiB.
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

namespace {
template <class Visit>
int ForEachDescriptor(Visit visit) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    const int own = ::dirfd(dir);
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Skips "." and "..".
        if (entry->d_name[0] == '.') continue;
        const int fd = std::atoi(entry->d_name);
        // The listing's own open directory shows up among the entries and is left out of the
        // count.
        if (fd == own) continue;
        ++count;
        visit(fd);
    }
    ::closedir(dir);
    return count;
}
}  // namespace

int OpenDescriptors() {
    return ForEachDescriptor([](int) {});
}

int DescriptorsBesideWorkers() {
    int wakeUps = 0;
    const int all = ForEachDescriptor([&wakeUps](int fd) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[64];
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        // readlink writes no terminator and returns -1 on failure; either way the buffer is ended,
        // empty on failure.
        target[n > 0 ? n : 0] = '\0';
        if (std::strcmp(target, "anon_inode:[eventfd]") == 0) ++wakeUps;
    });
    int threads = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) threads += entry->d_name[0] != '.';
        ::closedir(tasks);
    }
    // One eventfd is taken as the main thread's, and no more than one per other thread is removed.
    // With 5 eventfds and 3 threads, 2 are removed, so 30 descriptors report 28.
    const int workers = std::max(0, std::min(wakeUps - 1, threads - 1));
    // A failed listing passes its -1 through unchanged.
    return all < 0 ? all : all - workers;
}

std::string DescribeDescriptors() {
    std::string text;
    ForEachDescriptor([&text](int fd) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[512];
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        target[n > 0 ? n : 0] = '\0';
        text += std::to_string(fd) + " -> " + target + "\n";
    });
    return text;
}

SchedulerTimes MainThreadTimes() {
    // The process's own file is the main thread's. Kept open: it is read
    // every few milliseconds, and counted once among the descriptors.
    static const int fd = ::open("/proc/self/schedstat", O_RDONLY | O_CLOEXEC);
    // Opened once; if that open failed, every later call returns -1 figures.
    if (fd < 0) return {};
    char text[128];
    // Reading at offset 0 gets fresh figures from the same descriptor without seeking.
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    text[n] = '\0';
    // "<time on the CPU> <time waiting on the run queue> <time slices>"
    char* end = nullptr;
    const long long cpu = std::strtoll(text, &end, 10);
    if (end == text) return {};
    const char* second = end;
    const long long wait = std::strtoll(second, &end, 10);
    if (end == second) return {};
    return {static_cast<std::int64_t>(cpu), static_cast<std::int64_t>(wait)};
}

}  // namespace soak
