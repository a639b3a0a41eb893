#pragma once
// What the kernel says about this process: resident memory, open file
// descriptors and the time the main thread has waited for a CPU. Read from
// /proc, so Linux only; a figure that cannot be read is -1.
#include <cstdint>
#include <string>

namespace soak {

// VmRSS in KiB.
long ResidentKiB();

// Bytes the C library's allocator has handed out and not had back, in KiB
// (what a leak grows; the resident size also grows with fragmentation and
// caches that have a ceiling).
long HeapInUseKiB();

// Descriptors open now (the one used to list them not counted).
int OpenDescriptors();

// The same less the wake-up descriptor (an eventfd) of each thread besides
// the main one: Qt's pooled worker threads come and go by themselves, each
// with its event loop's wake-up. An eventfd more than there are threads
// still counts, so a leaked one shows.
int DescriptorsBesideWorkers();

// One line per open descriptor, "fd -> target", for a report of a leak.
std::string DescribeDescriptors();

// The main thread's time on a CPU and time spent runnable but not running
// (waiting on the run queue), in nanoseconds, from /proc/self/schedstat;
// -1 without scheduler statistics. A stall less the run queue wait is time
// the program itself spent, working (CPU) or blocked.
struct SchedulerTimes {
    std::int64_t cpuNs = -1;
    std::int64_t runQueueNs = -1;
};
SchedulerTimes MainThreadTimes();

}  // namespace soak
