#pragma once
// What went over the port, grouped by exchange: a bounded ring of the last N
// exchanges, each with its operation, start, result and the chunks sent and
// received with their times. Fed through the port's tap and exchange watch
// only while someone listens, so a closed monitor costs nothing.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "serial/CSerialPort.h"

namespace vantrel {

// One write or read within an exchange, as a view into the exchange's bytes
// (valid while the exchange is in the log and unchanged).
struct TrafficChunk {
    TapDirection direction;
    std::string_view bytes;
    Duration at;  // on the port's clock
};

struct TrafficExchange {
    std::uint64_t number = 0;  // counts from 1 over the log's life
    std::string operation;     // empty: bytes outside any named exchange
    Duration start{0};
    std::optional<int> result;
    bool ended = false;
    std::size_t keptBytes = 0;
    std::size_t droppedBytes = 0;  // beyond the per-exchange limit

    std::size_t ChunkCount() const { return marks_.size(); }
    TrafficChunk Chunk(std::size_t index) const;

    // The chunks in order: `for (const TrafficChunk chunk : exchange.Chunks())`.
    class ChunkRange {
    public:
        class Iterator {
        public:
            Iterator(const TrafficExchange& exchange, std::size_t index)
                : exchange_(&exchange), index_(index) {}
            TrafficChunk operator*() const { return exchange_->Chunk(index_); }
            Iterator& operator++() {
                ++index_;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return index_ != other.index_; }

        private:
            const TrafficExchange* exchange_;
            std::size_t index_;
        };
        explicit ChunkRange(const TrafficExchange& exchange) : exchange_(exchange) {}
        Iterator begin() const { return {exchange_, 0}; }
        Iterator end() const { return {exchange_, exchange_.ChunkCount()}; }

    private:
        const TrafficExchange& exchange_;
    };
    ChunkRange Chunks() const { return ChunkRange(*this); }

private:
    friend class TrafficLog;
    void Close();
    // A busy exchange has hundreds of one- or two-byte reads: each keeps
    // where its bytes end in one store, its time and direction (16 bytes),
    // not a string of its own.
    struct ChunkMark {
        Duration at;
        std::uint32_t end;
        TapDirection direction;
    };
    std::string bytes_;
    std::vector<ChunkMark> marks_;
};

class TrafficLog {
public:
    static constexpr std::size_t kDefaultCapacity = 500;
    static constexpr std::size_t kMaxCapacity = 100000;
    // One runaway exchange (a device that streams) must not take the memory
    // the ring bounds: bytes past this are counted, not kept.
    static constexpr std::size_t kMaxBytesPerExchange = 64 * 1024;

    explicit TrafficLog(std::size_t capacity = kDefaultCapacity);

    // Oldest exchanges go first when the ring is full.
    void SetCapacity(std::size_t capacity);
    std::size_t Capacity() const { return capacity_; }

    void Begin(std::string_view operation, Duration at);
    void End(std::optional<int> result, Duration at);
    // Bytes outside an exchange open an unnamed one of their own.
    void Record(TapDirection direction, std::string_view bytes, Duration at);
    void Clear();

    const std::deque<TrafficExchange>& Exchanges() const { return exchanges_; }
    // Exchanges pushed out of the ring since the last Clear.
    std::uint64_t Dropped() const { return dropped_; }

    // The wall-clock time of a point on the port's clock.
    void SetWallAnchor(std::chrono::system_clock::time_point wall, Duration clockNow) {
        wallAnchor_ = wall;
        clockAnchor_ = clockNow;
    }
    std::chrono::system_clock::time_point WallTime(Duration at) const {
        return wallAnchor_ +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(at - clockAnchor_);
    }

private:
    TrafficExchange& Open(std::string_view operation, Duration at);
    void Trim();

    std::size_t capacity_;
    std::deque<TrafficExchange> exchanges_;
    std::uint64_t nextNumber_ = 1;
    std::uint64_t dropped_ = 0;
    std::chrono::system_clock::time_point wallAnchor_ = std::chrono::system_clock::now();
    Duration clockAnchor_{0};
};

// Feeds a log from a port for its lifetime: the port's tap and exchange
// watch, chained to whatever was set before and given back afterwards.
// `changed` runs after every update (the monitor schedules a redraw there).
class TrafficTap {
public:
    TrafficTap(CSerialPort& port, TrafficLog& log, std::function<void()> changed = {});
    ~TrafficTap();
    TrafficTap(const TrafficTap&) = delete;
    TrafficTap& operator=(const TrafficTap&) = delete;

    // For a port that is destroyed first (the command line's): leave it as is.
    void Release() { port_ = nullptr; }

private:
    CSerialPort* port_;
    CSerialPort::Tap previousTap_;
    CSerialPort::ExchangeWatch previousWatch_;
};

// The number of exchanges the monitor keeps: the TrafficExchanges setting,
// within 1 and kMaxCapacity.
std::size_t TrafficCapacitySetting();

}  // namespace vantrel
