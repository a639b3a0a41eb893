/*
 * Keeps a bounded log of serial traffic grouped into exchanges. TrafficTap hooks a port so each
 * transfer reaches Record and each exchange mark reaches Begin or End, and earlier hooks still run
 * afterwards. Record adds bytes to the newest open exchange, or opens an unnamed one when none is
 * open. Open and SetCapacity trim the oldest exchanges, so the deque never holds more than
 * capacity.
 */
#include "serial/TrafficLog.h"

#include <algorithm>

#include "platform/CSettingsKey.h"

namespace vantrel {

// A chunk runs from the previous mark's end to its own end: marks ending at 3 and 5 make chunk 1
// the two bytes at offsets 3 and 4.
TrafficChunk TrafficExchange::Chunk(std::size_t index) const {
    const ChunkMark& mark = marks_[index];
    const std::size_t from = index == 0 ? 0 : marks_[index - 1].end;
    return {mark.direction, std::string_view(bytes_).substr(from, mark.end - from), mark.at};
}

void TrafficExchange::Close() {
    ended = true;
    // An ended exchange takes no more bytes: what its stores hold beyond
    // them goes back.
    bytes_.shrink_to_fit();
    marks_.shrink_to_fit();
}

TrafficLog::TrafficLog(std::size_t capacity)
    : capacity_(std::clamp<std::size_t>(capacity, 1, kMaxCapacity)) {}

void TrafficLog::SetCapacity(std::size_t capacity) {
    capacity_ = std::clamp<std::size_t>(capacity, 1, kMaxCapacity);
    Trim();
}

// Trim pops only from the front and capacity is at least 1, so back() is still the new exchange.
TrafficExchange& TrafficLog::Open(std::string_view operation, Duration at) {
    TrafficExchange exchange;
    exchange.number = nextNumber_++;
    exchange.operation = std::string(operation);
    exchange.start = at;
    exchanges_.push_back(std::move(exchange));
    Trim();
    return exchanges_.back();
}

void TrafficLog::Trim() {
    while (exchanges_.size() > capacity_) {
        exchanges_.pop_front();
        ++dropped_;
    }
}

// An exchange that is still open is closed without a result.
void TrafficLog::Begin(std::string_view operation, Duration at) {
    if (!exchanges_.empty() && !exchanges_.back().ended) exchanges_.back().Close();
    Open(operation, at);
}

// Ignored when nothing is open; the time is not used.
void TrafficLog::End(std::optional<int> result, Duration) {
    if (exchanges_.empty() || exchanges_.back().ended) return;
    exchanges_.back().result = result;
    exchanges_.back().Close();
}

void TrafficLog::Record(TapDirection direction, std::string_view bytes, Duration at) {
    if (bytes.empty()) return;
    TrafficExchange& exchange =
        exchanges_.empty() || exchanges_.back().ended ? Open({}, at) : exchanges_.back();
    // With 65 000 bytes kept and 1 000 arriving, take is 536 and 464 count as dropped. keptBytes
    // stays within the limit, so each mark's end fits in 32 bits.
    const std::size_t room =
        kMaxBytesPerExchange - std::min(exchange.keptBytes, kMaxBytesPerExchange);
    const std::size_t take = std::min(room, bytes.size());
    exchange.droppedBytes += bytes.size() - take;
    if (take == 0) return;
    exchange.keptBytes += take;
    // Successive reads of one direction stay separate chunks: their times
    // show the gaps in a reply.
    exchange.bytes_.append(bytes.substr(0, take));
    exchange.marks_.push_back({at, static_cast<std::uint32_t>(exchange.bytes_.size()), direction});
}

void TrafficLog::Clear() {
    exchanges_.clear();
    dropped_ = 0;
}

TrafficTap::TrafficTap(CSerialPort& port, TrafficLog& log, std::function<void()> changed)
    : port_(&port), previousTap_(port.CurrentTap()), previousWatch_(port.CurrentExchangeWatch()) {
    log.SetWallAnchor(std::chrono::system_clock::now(), port.Clock().now());
    // The log is captured by reference and must outlive the tap; it is updated before the earlier
    // tap runs.
    port.SetTap([&log, changed, previous = previousTap_](TapDirection direction,
                                                         std::string_view bytes, Duration at) {
        log.Record(direction, bytes, at);
        if (previous) previous(direction, bytes, at);
        if (changed) changed();
    });
    port.SetExchangeWatch([&log, changed, previous = previousWatch_](const ExchangeMark& mark) {
        if (mark.kind == ExchangeMark::Kind::Begin)
            log.Begin(mark.operation, mark.at);
        else
            log.End(mark.result, mark.at);
        if (previous) previous(mark);
        if (changed) changed();
    });
}

TrafficTap::~TrafficTap() {
    if (!port_) return;
    port_->SetTap(previousTap_);
    port_->SetExchangeWatch(previousWatch_);
}

// An absent key or value gives kDefaultCapacity; a value of 0 or less gives 1, and 250000 gives
// kMaxCapacity.
std::size_t TrafficCapacitySetting() {
    CSettingsKey key;
    key.SetRootKey(CSettingsKey::CurrentUser);
    if (!key.SetKey("Software\\Vantrel\\", false) || !key.ValueExists("TrafficExchanges"))
        return TrafficLog::kDefaultCapacity;
    const std::int32_t n =
        key.ReadInt("TrafficExchanges", static_cast<std::int32_t>(TrafficLog::kDefaultCapacity));
    return std::clamp<std::size_t>(n < 1 ? 1 : static_cast<std::size_t>(n), 1,
                                   TrafficLog::kMaxCapacity);
}

}  // namespace vantrel
