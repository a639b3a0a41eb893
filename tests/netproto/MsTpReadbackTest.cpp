// The MS/TP readback: the request frames byte for byte, the fixed-offset
// reader of the replies, and whole readbacks against the simulated meter's
// network port on virtual time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "models/ModelBinding.h"
#include "netproto/MsTpReadProperty.h"
#include "netproto/MstpReadback.h"
#include "sim/MsTpFramer.h"
#include "sim/models/DuneBacnetSimulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using namespace vantrel::netproto;
using namespace std::string_literals;
using vantrel::sim::DuneBacnetSimulator;
using vantrel::sim::MsTpMeterSimulator;

constexpr std::size_t kExchangesOfAWholeReadback = 1 + 22 * 3;

// A reply buffer holding `octets` from offset 21 (the value's tag) on.
MsTpReplyBuffer ValueAt21(const std::string& octets) {
    std::string reply(21, '\x00');
    return ToReplyBuffer(reply + octets);
}

// Fixed bytes, not computed ones: the simulated meter checks frames with
// the production CRCs, so only this catches a fault that both ends would
// share.
TEST(MsTpRequest, DeviceObjectNameIsTheWorkedExample) {
    EXPECT_EQ(BuildReadPropertyRequest(kMeterDeviceObject, kPropertyObjectName),
              "\x55\xFF\x05\x01\x00\x00\x0D\x11\x01\x04\x02\x03\x05\x0C\x0C\x02\x2D\xC6\xC1\x19"
              "\x4D\x45\x07\xFF"s);
}

TEST(MsTpRequest, EveryRequestIsAGoodFrameForItsObjectAndProperty) {
    const struct {
        std::uint32_t object;
        std::uint8_t property;
        std::string identifier;
    } cases[] = {
        {ObjectIdentifier(kObjectTypeAnalogInput, 1), kPropertyPresentValue, "\x00\x00\x00\x01"s},
        {ObjectIdentifier(kObjectTypeAnalogInput, 5), kPropertyUnits, "\x00\x00\x00\x05"s},
        {ObjectIdentifier(kObjectTypeAnalogValue, 17), kPropertyObjectName, "\x00\x80\x00\x11"s},
    };
    for (const auto& c : cases) {
        const std::string frame = BuildReadPropertyRequest(c.object, c.property);
        ASSERT_EQ(frame.size(), kMsTpRequestLength);
        // Whole and valid to our own reply framing, the pad aside.
        EXPECT_EQ(MsTpReplyOctetsMissing(frame.substr(0, 23)), 0u);
        EXPECT_EQ(frame.substr(15, 4), c.identifier);
        EXPECT_EQ(static_cast<std::uint8_t>(frame[20]), c.property);
        EXPECT_EQ(frame.back(), '\xFF');
    }
}

TEST(MsTpReplyReader, TakesEachValueAtItsFixedOffset) {
    // 42 C8 00 00 is 100.0; the line prints it "%f" with a blank after it.
    const auto real = ValueAt21("\x44\x42\xC8\x00\x00"s);
    EXPECT_EQ(MstpObjectLine("Flow Rate", ReplyPresentValue(real), 89),
              "Flow Rate = 100.000000 gpm");
    EXPECT_EQ(MstpObjectLine("Offset", 0.25, 95), "Offset = 0.250000 ");

    const struct {
        std::string octets;  // from offset 21
        std::uint32_t units;
        std::string_view text;
    } units[] = {
        {"\x91\x3E"s, 62, "degrees C"},
        {"\x91\x5F"s, 95, ""},
        {"\x91\xBA"s, 186, "Kg/m3"},
        // Two-octet units: one octet alone would read 2 and name nothing.
        {"\x92\x02\x01"s, 513, "gph"},
        {"\x92\x02\x05"s, 517, "Galx1000"},
        // No enumerated tag (no reply, an error): the octet at 22 as it is.
        {""s, 0, ""},
        {"\x44\x3E\x00"s, 62, "degrees C"},
    };
    for (const auto& u : units) {
        const std::uint32_t number = ReplyUnits(ValueAt21(u.octets));
        EXPECT_EQ(number, u.units);
        EXPECT_EQ(UnitsText(number), u.text);
    }
}

TEST(MsTpReplyReader, NameByItsLengthOctet) {
    const struct {
        std::string octets;  // from offset 21
        std::optional<std::string> name;
    } cases[] = {
        // Length 10 counts the character set: nine characters, without
        // the closing tag after them.
        {"\x75\x0A\x00"s + "Flow Rate\x3F", "Flow Rate"},
        {"\x75\x0A\x00"s + "Flow" + "\x00"s + "Rate\x3F", "Flow"},
        // Three characters: the length sits in the tag, 22 holds the
        // character set (0), and the readback must stop.
        {"\x74\x00"s + "Abc\x3F", std::nullopt},
        {"\x71\x00\x3F"s, std::nullopt},
        {""s, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplyObjectName(ValueAt21(c.octets)), c.name);

    // A length beyond the buffer copies up to its end and no further.
    std::string full(21, '\x00');
    full += "\x75\xFF\x00"s;
    full += std::string(256 - full.size(), 'x');
    EXPECT_EQ(ReplyObjectName(ToReplyBuffer(full)), std::string(256 - 24, 'x'));
}

TEST(MsTpReplyFraming, ReadsToTheEndOfAFrameAndTakesOnlyAGoodOne) {
    const std::string reply = vantrel::sim::MsTpFrame(6, 0, 1, "\x01\x00\x30\x05\x0C"s);
    ASSERT_GT(reply.size(), 8u);
    std::string badCrc = reply;
    badCrc.back() = static_cast<char>(badCrc.back() ^ 1);
    std::string badHeader = reply;
    badHeader[7] = static_cast<char>(badHeader[7] ^ 1);
    const struct {
        std::string received;
        std::size_t missing;  // 0: the read is done
        bool good;
    } cases[] = {
        {"", 8, false},
        {"\x55", 7, false},
        {reply.substr(0, 8), 7, false},
        {reply.substr(0, 14), 1, false},
        {reply, 0, true},
        // Done at once, without waiting for more: none of these can become
        // a good frame.
        {"\x54", 0, false},
        {"\x55\xFE", 0, false},
        {reply + "\xFF", 0, false},
        {badCrc, 0, false},
        {badHeader.substr(0, 8), 0, false},
        {badHeader, 0, false},
        // A frame without data answers no ReadProperty.
        {vantrel::sim::MsTpFrame(7, 0, 1, ""), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received.size());
        EXPECT_EQ(MsTpReplyOctetsMissing(c.received), c.missing);
        EXPECT_EQ(IsGoodMsTpReply(c.received), c.good);
    }
}

// A readback against the Dune BACnet meter's simulator on virtual time.
struct Readback {
    vantrel::testing::SimulatedPort rig{Model::Dune, "B", true};
    std::vector<std::string> lines;
    MstpReadbackEnd end{};
    vantrel::Duration took{};

    DuneBacnetSimulator& Meter() { return static_cast<DuneBacnetSimulator&>(*rig.instrument); }
    MsTpMeterSimulator::Object& Object(std::uint32_t type, std::uint32_t instance) {
        return *Meter().network.Find(type, instance);
    }
    void Run(bool online = true) {
        const auto start = rig.clock.now();
        end = RunMstpReadback(&rig.port, online, [this](const std::string& line) {
            EXPECT_TRUE(rig.port.InExchange() || line == kMstpPortClosed);
            lines.push_back(line);
        });
        took = rig.clock.now() - start;
    }
    std::size_t Requests() const { return rig.sent.size() / kMsTpRequestLength; }
};

TEST(MstpReadback, ReadsTheDeviceNameThenEveryObject) {
    Readback r;
    r.Object(kObjectTypeAnalogValue, 4).value = 100.0f;
    r.Run();
    EXPECT_EQ(r.end, MstpReadbackEnd::Completed);
    ASSERT_EQ(r.lines.size(), 23u);
    EXPECT_EQ(r.lines[0], "DuneBN Energy Meter");
    EXPECT_EQ(r.lines[9], "Offset = 100.000000 ");
    EXPECT_EQ(r.lines[10], "Flow Rate Hourly = 2520.000000 gph");
    EXPECT_EQ(r.lines[22], "Power = 4.140000 KW");
    EXPECT_EQ(r.Requests(), kExchangesOfAWholeReadback);
    EXPECT_EQ(r.rig.sent.substr(0, 24),
              BuildReadPropertyRequest(kMeterDeviceObject, kPropertyObjectName));
    EXPECT_FALSE(r.rig.port.InExchange());
    // Whole replies end at once: far from the 67 quiet times of 2.5 s.
    EXPECT_LT(r.took, std::chrono::seconds(15));
}

TEST(MstpReadback, OfflineSendsNothing) {
    Readback r;
    r.Run(false);
    EXPECT_EQ(r.end, MstpReadbackEnd::PortClosed);
    EXPECT_EQ(r.lines, std::vector<std::string>{"Comm Port Closed"});
    EXPECT_TRUE(r.rig.sent.empty());
}

TEST(MstpReadback, StopsAtTheFirstObjectWithoutAName) {
    const struct {
        const char* dropped;  // the object whose name is empty
        const char* shortName;
        std::uint32_t failing;
        std::string lastLineStart;  // of the line before the halt
        std::size_t linesBefore;
    } cases[] = {
        {"av3", nullptr, ObjectIdentifier(kObjectTypeAnalogValue, 3),
         "Energy Total = 48210.000000 KBTU", 1 + 5 + 2},
        {"device", nullptr, kMeterDeviceObject, "", 0},
        // Three characters: BACnet puts their length in the tag itself.
        {"", "Abc", ObjectIdentifier(kObjectTypeAnalogInput, 2), "Flow Rate = ", 1 + 1},
    };
    for (const auto& c : cases) {
        Readback r;
        r.Meter().faults.dropKey = c.dropped;
        if (c.shortName) r.Object(kObjectTypeAnalogInput, 2).name = c.shortName;
        r.Run();
        EXPECT_EQ(r.end, MstpReadbackEnd::Halted);
        ASSERT_EQ(r.lines.size(), c.linesBefore + 1) << c.dropped;
        EXPECT_EQ(r.lines.back(), "Error Reading - Readback Halted!");
        if (c.linesBefore > 0) {
            EXPECT_EQ(r.lines[c.linesBefore - 1].rfind(c.lastLineStart, 0), 0u);
        }
        // Nothing is asked after the failing name.
        EXPECT_EQ(r.rig.sent.substr(r.rig.sent.size() - kMsTpRequestLength),
                  BuildReadPropertyRequest(c.failing, kPropertyObjectName));
    }
}

TEST(MstpReadback, AReplyThatIsNoGoodFrameHaltsNamingTheObject) {
    using vantrel::sim::FaultKnobs;
    const struct {
        const char* what;
        bool FaultKnobs::*knob;
        vantrel::Duration atMost;  // from the request to the halt
    } cases[] = {
        // Whole frames with a wrong check value, and octets that cannot
        // start a frame: failed at once, no quiet time waited out.
        {"bad data CRC", &FaultKnobs::badCheck, std::chrono::milliseconds(200)},
        {"bad header CRC", &FaultKnobs::badHeaderCheck, std::chrono::milliseconds(200)},
        {"garbled", &FaultKnobs::garble, std::chrono::milliseconds(200)},
        {"random octets", &FaultKnobs::noise, std::chrono::milliseconds(200)},
        // A frame one octet short waits for that octet until the line is
        // quiet, then fails.
        {"one octet short", &FaultKnobs::truncate, std::chrono::milliseconds(2500 + 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Readback r;
        r.Meter().faults.*c.knob = true;
        r.Run();
        EXPECT_EQ(r.end, MstpReadbackEnd::Halted);
        EXPECT_EQ(r.lines,
                  (std::vector<std::string>{"Invalid reply from device 3000001 (object-name)",
                                            std::string(kMstpHalted)}));
        EXPECT_EQ(r.Requests(), 1u);
        EXPECT_LE(r.took, c.atMost);
    }

    // A bad reply later on: the lines before it stand, its value is not
    // shown, and nothing more is asked.
    Readback late;
    constexpr std::size_t kAv3PresentValue = 1 + 5 * 3 + 2 * 3 + 2;
    // A request is seen sent before the simulator answers it, so the fault
    // goes on with the request whose reply it spoils.
    late.rig.onSend = [&late] {
        if (late.Requests() == kAv3PresentValue) late.Meter().faults.badCheck = true;
    };
    late.Run();
    EXPECT_EQ(late.end, MstpReadbackEnd::Halted);
    ASSERT_EQ(late.lines.size(), 1u + 5 + 2 + 2);
    EXPECT_EQ(late.lines[7], "Energy Total = 48210.000000 KBTU");
    EXPECT_EQ(late.lines[8], "Invalid reply from analog-value 3 (present-value)");
    EXPECT_EQ(late.lines[9], kMstpHalted);
    EXPECT_EQ(late.Requests(), kAv3PresentValue);
}

TEST(MstpReadback, ASilentMeterHaltsAfterOneQuietTime) {
    Readback silent;
    silent.Meter().faults.silent = true;
    silent.Run();
    EXPECT_EQ(silent.end, MstpReadbackEnd::Halted);
    EXPECT_EQ(silent.lines, std::vector<std::string>{std::string(kMstpHalted)});
    EXPECT_EQ(silent.Requests(), 1u);
    EXPECT_GE(silent.took, std::chrono::milliseconds(2500));
    EXPECT_LT(silent.took, std::chrono::milliseconds(3000));
}

TEST(MstpReadback, NamesAreShownWithTheirControlCharactersReplaced) {
    Readback r;
    r.Meter().network.objects.front().name = "Dune\rBN\x1B[2J";
    r.Object(kObjectTypeAnalogValue, 4).name = "Off\x07set\x9B\x7F";
    r.Run();
    EXPECT_EQ(r.end, MstpReadbackEnd::Completed);
    ASSERT_EQ(r.lines.size(), 23u);
    EXPECT_EQ(r.lines[0], "Dune?BN?[2J");
    EXPECT_EQ(r.lines[9], "Off?set?? = 0.250000 ");
}

TEST(MstpReadback, TheServicePortAnswersOnTheSameLineAfterward) {
    Readback r;
    r.Run();
    const ModelBinding& dune = BindingOf(Model::Dune);
    const PollOutcome outcome = dune.poll(r.rig.Context(), *VariantByName(dune, "bn"));
    EXPECT_EQ(outcome.result, 0) << outcome.failureText;
}

// Both of the simulated meter's ports share the one line: MS/TP frames go to
// the network port whole, whatever their pieces, and text to the service port.
struct CollectedReplies : vantrel::sim::ReplySink {
    std::vector<std::string> replies;
    void send(std::string_view bytes, vantrel::Duration) override { replies.emplace_back(bytes); }
};

TEST(MsTpMeterOnTheServiceLine, RoutesEachRequestToItsPort) {
    using namespace std::chrono_literals;
    const std::string name = BuildReadPropertyRequest(kMeterDeviceObject, kPropertyObjectName);
    const struct {
        const char* what;
        std::vector<std::pair<vantrel::Duration, std::string>> arrivals;
        std::vector<bool> networkReplies;  // per reply: from the network port?
    } cases[] = {
        {"frame and pad at once, then a command", {{0ms, name}, {50ms, "list\r"}}, {true, false}},
        {"frame octet by octet, then a paced command",
         [&] {
             std::vector<std::pair<vantrel::Duration, std::string>> a;
             for (std::size_t i = 0; i < name.size(); ++i)
                 a.emplace_back(std::chrono::milliseconds(i), name.substr(i, 1));
             for (char c : std::string("list\r")) a.emplace_back(100ms, std::string(1, c));
             return a;
         }(),
         {true, false}},
        // A frame the host gave up on is dropped after the frame abort time.
        {"abandoned frame", {{0ms, name.substr(0, 10)}, {300ms, "list\r"}}, {false}},
        // A command that starts with the preamble's first octet is still text.
        {"command starting with U", {{0ms, "U\r"}, {10ms, name}}, {false, true}},
    };
    for (const auto& c : cases) {
        DuneBacnetSimulator meter;
        CollectedReplies out;
        for (const auto& [at, bytes] : c.arrivals) meter.receive(bytes, at, out);
        ASSERT_EQ(out.replies.size(), c.networkReplies.size()) << c.what;
        for (std::size_t i = 0; i < out.replies.size(); ++i) {
            const bool network = out.replies[i].rfind("\x55\xFF", 0) == 0 &&
                                 MsTpReplyOctetsMissing(out.replies[i]) == 0u;
            EXPECT_EQ(network, c.networkReplies[i]) << c.what << ", reply " << i;
        }
    }
}

}  // namespace
