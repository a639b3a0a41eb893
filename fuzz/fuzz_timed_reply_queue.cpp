// The simulated line's reply queue against the same queue kept byte by byte:
// any mix of replies, injected bytes, reads, purges and hand-ons, at any
// times and character times, leaves both with the same bytes due at the
// same times.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/PerByteReplyQueue.h"
#include "sim/TimedReplyQueue.h"

namespace {

using vantrel::Duration;

// The input read as a stream of small numbers; zeros once it runs out.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    unsigned next() { return at_ < size_ ? data_[at_++] : 0; }
    Duration time() { return Duration{static_cast<long>(next()) * 1000 + next()}; }
    Duration charTime() {
        static constexpr Duration kTimes[] = {Duration{0}, Duration{1}, Duration{1000},
                                              Duration{8333}};
        return kTimes[next() % 4];
    }
    std::string bytes() {
        std::string out(next() % 24, '\0');
        for (char& c : out) c = static_cast<char>(next());
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Script script(data, size);
    const unsigned limitCode = script.next();
    const std::size_t limit = limitCode == 0 ? ~std::size_t{0} : limitCode % 64;
    vantrel::sim::TimedReplyQueue runs(limit);
    fuzzrig::PerByteReplyQueue bytes(limit);

    while (!script.done()) {
        switch (script.next() % 7) {
            case 0: {
                const std::string reply = script.bytes();
                const Duration start = script.time();
                const Duration charTime = script.charTime();
                runs.push(reply, start, charTime);
                bytes.push(reply, start, charTime);
                break;
            }
            case 1: {
                const std::string injected = script.bytes();
                const Duration at = script.time();
                const Duration charTime = script.charTime();
                runs.inject(injected, at, charTime);
                bytes.inject(injected, at, charTime);
                break;
            }
            case 2: {
                const Duration now = script.time();
                const std::size_t max = script.next();
                Check(runs.due(now, max) == bytes.due(now, max));
                break;
            }
            case 3: {
                const Duration now = script.time();
                const std::size_t max = script.next();
                Check(runs.takeDue(now, max) == bytes.takeDue(now, max));
                break;
            }
            case 4: {
                const Duration now = script.time();
                std::string room(script.next(), '\0');
                const std::size_t got = runs.takeDue(now, room.data(), room.size());
                Check(room.substr(0, got) == bytes.takeDue(now, room.size()));
                break;
            }
            case 5: {
                const Duration now = script.time();
                runs.dropDue(now);
                bytes.dropDue(now);
                break;
            }
            default: {
                const std::size_t count = script.next() % 32;
                runs.pop(count);
                bytes.pop(count);
                break;
            }
        }
        Check(runs.size() == bytes.size() && runs.empty() == bytes.empty());
        if (!runs.empty()) Check(runs.nextDue() == bytes.nextDue());
    }
    return 0;
}
