// The Eskar drivers: the receivers' forward scan with its fixed widths and
// both line-end orders, the judged short replies, hex and single-precision
// conversions and the exact write commands; the sensor's tolerant scan (with
// the settings a read cannot do without), its unit factor both ways, the
// wake byte and the write-enable key by firmware.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <functional>
#include <map>

#include "devices/CEskarFreqReceiverDevice.h"
#include "devices/CEskarReceiverDevice.h"
#include "devices/CEskarSensorDevice.h"
#include "devices/EskarWriteKey.h"
#include "devices/ReplyHelpers.h"
#include "sim/models/DeviceFloat.h"
#include "sim/models/EskarSimulators.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/devices/EskarSettingsCheck.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;
using vantrel::sim::EncodeDeviceFloat;

// Answers a read command (after any wake byte) with a fixed text.
class FixedReply : public vantrel::sim::LineInstrument {
public:
    std::string reply;
    int reads = 0;
    // The framer is given the 0xFF byte that the sensor driver sends ahead of each command (the
    // `wake` byte in the tests below), so a command still arrives as plain `v` or `V`.
    explicit FixedReply(std::string text)
        : LineInstrument(std::make_unique<vantrel::sim::LineFramer>(static_cast<char>(0xFF))),
          reply(std::move(text)) {}

protected:
    std::string handleCommand(const std::string& command, vantrel::Duration) override {
        // Only the read commands get the text, and only they are counted. Writes and the `R` clear
        // get an empty reply, which leaves `reads` as the number of read attempts a driver made.
        if (command != "v" && command != "V") return {};
        ++reads;
        return reply;
    }
};

const std::string kPrompts = "\r\n>\r\n>\r\n>\r\n>\r\n>";

// The default identity uses the `\n\r` order. The test below expects these values back: `s`
// 2583691264, `x` 10.0, `w` 50, `t` 100.0, `u` 0x12 and `l` true.
std::string PulseReply(std::string_view identity = "WR\n\rv") {
    return "\r\n" + std::string(identity) +
           "1.05a\r\ns=9A000000\r\nx=41200000\r\nw=0032\r\nt=42C80000\r\np=00000000\r\nu=12"
           "\r\nl=1 " +
           kPrompts;
}

// With `frequencyFirst`, `f=` comes before `c=`, which the forward scan rejects with 3. The
// expected values are `k` 0.577369, `c` 0.01 and `f` 42.0.
std::string FreqReply(std::string_view identity = "WRF\r\nv", bool frequencyFirst = false) {
    const std::string c = "\r\nc=3C23D70A", f = "\r\nf=42280000";
    return "\r\n" + std::string(identity) +
           "1.02\r\ns=00000064\r\nl=0 \r\nk=3F13CE74\r\no=C0301C22" +
           (frequencyFirst ? f + c : c + f) + kPrompts;
}

// Keys are always emitted in `kOrder`, whatever order the map holds them in. A key missing from
// `values` is left out, which is how the tests drop one.
std::string SensorReply(const std::map<std::string, std::string>& values,
                        const std::string& version = "1.13") {
    static const char* kOrder[] = {
        "K=", "O=", "X=", "W=", "N=", "F=", "I=", "T=", "P=", "U=", "D="};
    std::string reply = "\r\nWS\nv" + version + "\r\nS=00001234";
    for (const char* key : kOrder) {
        const auto it = values.find(key);
        if (it != values.end()) reply += "\r\n" + std::string(key) + it->second;
    }
    return reply + std::string(40, ' ') + kPrompts;
}

// In the tests below, `U=0211` reads back as SensorCode 0x1102 and is written as the decimal
// `U=04354`. `D=2100` gives gallons, while `1100` gives cubic meters, whose factor matches
// `PulseUnitsFactor(17)`.
std::map<std::string, std::string> SensorValues() {
    return {{"K=", EncodeDeviceFloat(0.577369f)},
            {"O=", EncodeDeviceFloat(-2.751717f)},
            {"X=", EncodeDeviceFloat(264.172f)},
            {"W=", "01"},
            {"N=", "00"},
            {"F=", EncodeDeviceFloat(2.0f)},
            {"I=", EncodeDeviceFloat(0.5f)},
            {"T=", EncodeDeviceFloat(500.0f)},
            {"P=", "00000000"},
            {"U=", "0211"},
            {"D=", "2100"}};
}

TEST(EskarReceiverDriver, ReadsEveryKeyWithItsConversionInEitherLineEndOrder) {
    for (const char* identity : {"WR\n\rv", "WR\r\nv"}) {
        auto far = std::make_shared<FixedReply>(PulseReply(identity));
        PortOnVirtualTime rig(far, false, Model::Eskar);
        EskarReceiverRecord r;
        ASSERT_EQ(CEskarReceiverDevice(rig.Context()).ReadAll(r), 0) << identity;
        EXPECT_EQ(r.Version, "1.05a");
        EXPECT_EQ(r.SerialNumber, 2583691264u);
        EXPECT_EQ(r.PulseVolume, 10.0);
        EXPECT_EQ(r.PulseWidth, 50);
        EXPECT_EQ(r.TotalVolume, 100.0);
        EXPECT_EQ(r.UnitsByte, 0x12);
        EXPECT_TRUE(r.LostSignalRecovery);
        // The receiver sends the read as `v\r` alone, with no wake byte.
        EXPECT_EQ(rig.sent, "v\r");
    }
}

TEST(EskarReceiverDriver, FrequencyReceiverScansInOrderAndAcceptsBothLineEnds) {
    struct Case {
        std::string reply;
        int result;
    } cases[] = {
        {FreqReply("WRF\r\nv"), 0},
        {FreqReply("WRF\n\rv"), 0},
        {FreqReply("WRF\r\nv", true), 3},  // f= before c=
        {FreqReply("WRX\r\nv"), 3},
    };
    for (const auto& c : cases) {
        EskarFreqReceiverRecord r;
        EXPECT_EQ(ParseEskarFreqReceiverReply(c.reply, r), c.result) << c.reply;
        // Only a 0 result fills the record, so the field checks are skipped for the two failing
        // cases.
        if (c.result != 0) continue;
        EXPECT_EQ(r.Version, "1.02");
        EXPECT_EQ(r.SerialNumber, 100u);
        EXPECT_FALSE(r.LostSignalRecovery);
        EXPECT_FLOAT_EQ(static_cast<float>(r.KFactor), 0.577369f);
        EXPECT_FLOAT_EQ(static_cast<float>(r.FilterCoefficient), 0.01f);
        EXPECT_EQ(r.OutputFrequency, 42.0);
    }
}

TEST(EskarReceiverDriver, ShortRepliesAreJudgedThreeTimesThenNoReply) {
    // Eighty bytes is one less than the pulse receiver's least of 81. Every attempt is judged
    // short, three reads are made, and the result is 2.
    auto far = std::make_shared<FixedReply>(PulseReply().substr(0, 80));
    PortOnVirtualTime rig(far, false, Model::Eskar);
    EskarReceiverRecord r;
    EXPECT_EQ(CEskarReceiverDevice(rig.Context()).ReadAll(r), 2);
    EXPECT_EQ(far->reads, 3);
    // A missing key with a long enough reply is 3, not a retry.
    auto missing = std::make_shared<FixedReply>(PulseReply() + std::string(10, ' '));
    // Overwriting `u=` with `q=` keeps the length the same while removing the key.
    missing->reply.replace(missing->reply.find("u="), 2, "q=");
    PortOnVirtualTime rig2(missing, false, Model::Eskar);
    EXPECT_EQ(CEskarReceiverDevice(rig2.Context()).ReadAll(r), 3);
    EXPECT_EQ(missing->reads, 1);
}

// A reply as long as the kind's least is judged once; one byte less is
// short, and the read asks twice more before it gives up.
TEST(EskarDrivers, TheLeastReplyLengthOfEachKind) {
    struct Case {
        const char* kind;
        std::string reply;
        std::size_t least;
        std::function<int(const DriverContext&)> read;
    };
    const Case cases[] = {
        {"pulse receiver", PulseReply(), 81,
         [](const DriverContext& c) {
             EskarReceiverRecord r;
             return CEskarReceiverDevice(c).ReadAll(r);
         }},
        {"frequency receiver", FreqReply(), 74,
         [](const DriverContext& c) {
             EskarFreqReceiverRecord r;
             return CEskarFreqReceiverDevice(c).ReadAll(r);
         }},
        {"sensor", SensorReply(SensorValues()), 129,
         [](const DriverContext& c) {
             EskarSensorRecord r;
             return CEskarSensorDevice(c).ReadAll(r);
         }},
    };
    // The `least` values are 81, 74 and 129.
    for (const Case& c : cases) {
        // This guarantees that both `substr` cuts really shorten the reply.
        ASSERT_GT(c.reply.size(), c.least) << c.kind;
        for (const std::size_t length : {c.least, c.least - 1}) {
            SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(length) + " bytes");
            auto far = std::make_shared<FixedReply>(c.reply.substr(0, length));
            PortOnVirtualTime rig(far, false, Model::Eskar);
            const int result = c.read(rig.Context());
            if (length == c.least) {
                // A reply cut at exactly the least length may have lost a key and give 3, so the
                // test only rules out the short-reply result.
                EXPECT_NE(result, 2);
                EXPECT_EQ(far->reads, 1);
            } else {
                EXPECT_EQ(result, 2);
                EXPECT_EQ(far->reads, 3);
            }
        }
    }
}

// Every receiver key is needed: a reply that lacks one, however long, is 3
// at once.
TEST(EskarReceiverDriver, EachMissingKeyIsThree) {
    const struct {
        const char* kind;
        std::string reply;
        std::vector<std::string> keys;
    } cases[] = {
        {"pulse", PulseReply(), {"s=", "x=", "w=", "t=", "p=", "u=", "l="}},
        {"frequency", FreqReply(), {"s=", "l=", "k=", "o=", "c=", "f="}},
    };
    for (const auto& c : cases) {
        for (const std::string& key : c.keys) {
            SCOPED_TRACE(std::string(c.kind) + " without " + key);
            // The ten spaces keep the reply from being judged short, so every case reaches the key
            // check.
            std::string reply = c.reply + std::string(10, ' ');
            const std::size_t at = reply.find("\r\n" + key);
            ASSERT_NE(at, std::string::npos);
            // `at + 2` skips the `\r\n`, and the two-character key becomes `q=` at the same
            // length.
            reply.replace(at + 2, 2, "q=");
            if (std::string(c.kind) == "pulse") {
                EskarReceiverRecord r;
                EXPECT_EQ(ParseEskarReceiverReply(reply, r), 3);
            } else {
                EskarFreqReceiverRecord r;
                EXPECT_EQ(ParseEskarFreqReceiverReply(reply, r), 3);
            }
        }
    }
}

TEST(EskarReceiverDriver, WritesHexCommandsInOrder) {
    PortOnVirtualTime rig(std::make_shared<FixedReply>(""), false, Model::Eskar);
    EskarReceiverRecord r;
    r.SerialNumber = 0x9A000000u;
    r.PulseVolume = 10.0;
    r.PulseWidth = 50;
    r.UnitsByte = 0x12;
    r.LostSignalRecovery = true;
    const auto start = rig.clock.now();
    CEskarReceiverDevice(rig.Context()).WriteParameters(r);
    // Only `s`, `x`, `w`, `u` and `l` are written, in this order, and `t` and `p` are never sent.
    // PulseVolume 10.0 goes out as the hex float `41200000`, and PulseWidth 50 as `0032`.
    EXPECT_EQ(rig.sent, "s=9A000000\rx=41200000\rw=0032\ru=12\rl=1\r");
    // Each character takes 50 ms, and nothing is read back.
    EXPECT_EQ(rig.clock.now() - start, 50ms * rig.sent.size());

    // The same port is reused for the frequency receiver, so the sent text is cleared first.
    // FilterCoefficient 1.0 is written as `3F800000`.
    rig.sent.clear();
    EskarFreqReceiverRecord f;
    f.SerialNumber = 7;
    f.KFactor = 0.577369;
    f.Offset = -2.751717;
    f.FilterCoefficient = 1.0;
    CEskarFreqReceiverDevice(rig.Context()).WriteParameters(f);
    EXPECT_EQ(rig.sent, "s=00000007\rk=3F13CE74\ro=C0301C22\rc=3F800000\rl=0\r");
}

TEST(EskarSensorDriver, ScansToleratingOptionalKeysAndConvertsUnits) {
    struct Case {
        const char* name;
        std::string leaveOut;
        std::string pulseCode;
        int result;
        double pulseVolume;
    } cases[] = {
        {"gallons", "", "2100", 0, 264.172}, {"cubic meters", "", "1100", 0, 264.172 * 0.003785412},
        {"no N", "N=", "2100", 0, 264.172},  {"no P", "P=", "2100", 0, 264.172},
        {"no K", "K=", "2100", 3, 0},        {"no X", "X=", "2100", 3, 0},
        {"no D", "D=", "2100", 3, 0},        {"no O", "O=", "2100", 3, 0},
        {"no U", "U=", "2100", 3, 0},        {"no F", "F=", "2100", 0, 264.172},
        {"no I", "I=", "2100", 0, 264.172},
    };
    for (const auto& c : cases) {
        auto values = SensorValues();
        values["D="] = c.pulseCode;
        // In the two cases with an empty `leaveOut`, the map has no such key, so nothing is
        // erased.
        values.erase(c.leaveOut);
        EskarSensorRecord r;
        float firmware = 0;
        EXPECT_EQ(ParseEskarSensorReply(SensorReply(values), r, firmware), c.result) << c.name;
        // The firmware number is taken from the version even when the scan then fails with 3.
        EXPECT_FLOAT_EQ(firmware, 1.13f);
        if (c.result != 0) continue;
        EXPECT_NEAR(r.PulseVolume, c.pulseVolume, 1e-4) << c.name;
        EXPECT_EQ(r.SensorCode, 0x1102) << c.name;
        EXPECT_EQ(r.TotalVolume, 500.0) << c.name;  // later than N
        EXPECT_EQ(r.PulseWidth, 1.0);
        EXPECT_FLOAT_EQ(static_cast<float>(r.KFactor), 0.577369f);
    }
    EXPECT_NEAR(PulseUnitsFactor(17) * 264.172, 1.0, 1e-3);
}

TEST(EskarSensorDriver, KeyOnlyForKeyedFirmwareAndNeverBeforeTheRead) {
    struct Case {
        const char* version;
        bool readFirst;
        bool keyed;
    } cases[] = {{"1.13", true, true}, {"1.12", true, false}, {"1.13", false, false}};
    // By the check at the end of the write-key test, this gives the two bytes `KY`.
    const std::string key = WriteKeyBytes(0x4B59);
    const std::string wake(1, '\xFF');
    for (const auto& c : cases) {
        auto far = std::make_shared<FixedReply>(SensorReply(SensorValues(), c.version));
        PortOnVirtualTime rig(far, false, Model::Eskar);
        CEskarSensorDevice sensor(rig.Context());
        sensor.SetWriteEnableKey(0x4B59);
        EskarSensorRecord r;
        if (c.readFirst) {
            ASSERT_EQ(sensor.ReadAll(r), 0);
            // The read itself goes out as the wake byte and `V\r`, with no key.
            EXPECT_EQ(rig.sent, wake + "V\r") << "no key before the read";
        }
        rig.sent.clear();
        r.PulseUnitsCode = 33;
        r.Offset = -2.751717;
        r.KFactor = 0.577369;
        r.PulseVolume = 1.0;
        r.PulseWidth = 1;
        r.SensorCode = 0x1102;
        sensor.WriteParameters(r);
        sensor.ClearTotals();
        const std::string k = c.keyed ? key : "";
        // The six writes are D, O, K, X, W and U, followed by the clear `R`, each preceded by the
        // wake byte and, when keyed, the key. For example, Offset -2.751717 goes out as
        // `-2.75171`, PulseVolume 1.0 as `1.000000`, and SensorCode 0x1102 as its decimal `04354`.
        EXPECT_EQ(rig.sent, wake + k + "D=00033\r" + wake + k + "O=-2.75171\r" + wake + k +
                                "K=0.577369\r" + wake + k + "X=1.000000\r" + wake + k +
                                "W=1.000000\r" + wake + k + "U=04354\r" + wake + k + "R\r")
            << c.version << " read first " << c.readFirst;
    }
}

// The key goes to firmware 1.1299 and later. A version of four characters
// never reads as the threshold itself, so the threshold is asked directly.
TEST(EskarSensorDriver, FirmwareFrom1Point1299OnTakesTheKey) {
    const struct {
        float firmware;
        bool keyed;
    } cases[] = {
        {0.0f, false},   {1.12f, false}, {1.1298f, false}, {std::nextafter(1.1299f, 0.0f), false},
        {1.1299f, true}, {1.13f, true},  {1.1300f, true},  {2.0f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEskarSensorDevice::TakesWriteKey(c.firmware), c.keyed) << c.firmware;
}

TEST(EskarSensorDriver, FirmwareIsTheNumberTheVersionStartsWithInAnyLocale) {
    // A decimal comma locale, where one is installed, must not change it.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The first locale that is installed is used. If none is, the test runs in the current locale.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    struct Case {
        const char* version;
        float firmware;
    } cases[] = {{"1.13", 1.13f}, {"1.12", 1.12f}, {"2a  ", 2.0f}, {"v1.1", 0.0f}, {" 1.2", 1.2f}};
    for (const auto& c : cases) {
        EskarSensorRecord r;
        float firmware = -1;
        ParseEskarSensorReply(SensorReply(SensorValues(), c.version), r, firmware);
        EXPECT_FLOAT_EQ(firmware, c.firmware) << c.version;
    }
    // This restores the saved numeric locale so later tests parse as before.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(EskarSensorDriver, EachCommandWaitsForTheSensorToWake) {
    PortOnVirtualTime rig(std::make_shared<FixedReply>(""), false, Model::Eskar);
    CEskarSensorDevice sensor(rig.Context());
    const auto start = rig.clock.now();
    sensor.ClearTotals();
    // With no read first there is no key, so the clear sends the wake byte, waits, and then paces
    // `R` and `\r` at 50 ms each. That takes at least 600 ms.
    EXPECT_GE(rig.clock.now() - start, 500ms + 2 * 50ms);
}

TEST(EskarWriteKey, ParsedStrictlyAndNeverOneTheFramingWouldBreak) {
    EXPECT_EQ(ParseWriteKey("A55A"), 0xA55A);
    EXPECT_EQ(ParseWriteKey("4b59"), 0x4B59);
    // Rejected are: empty, three or five digits, a non-hex digit, a sign, and keys whose bytes
    // would include a carriage return, a line feed or the 0xFF wake byte.
    for (const char* bad : {"", "A55", "A55A0", "G55A", "0D41", "410A", "FF00", "+123"})
        EXPECT_EQ(ParseWriteKey(bad), std::nullopt) << bad;
    EXPECT_EQ(WriteKeyBytes(0x4B59), "KY");
}

// Driver against the simulators: a full write and read-back of each kind,
// and the sensor's firmware taking only keyed writes.
TEST(EskarSimulators, WriteAndReadBackThroughEachKind) {
    vantrel::testing::SimulatedPort pulse(Model::Eskar, "P");
    EskarReceiverRecord r;
    CEskarReceiverDevice receiver(pulse.Context());
    ASSERT_EQ(receiver.ReadAll(r), 0);
    r.SerialNumber = 0x9A000000u;
    r.UnitsByte = 0x20;
    receiver.WriteParameters(r);
    EskarReceiverRecord back;
    ASSERT_EQ(receiver.ReadAll(back), 0);
    EXPECT_EQ(back.SerialNumber, 0x9A000000u);
    EXPECT_EQ(back.UnitsByte, 0x20);

    vantrel::testing::SimulatedPort freq(Model::Eskar, "F");
    EskarFreqReceiverRecord f;
    ASSERT_EQ(CEskarFreqReceiverDevice(freq.Context()).ReadAll(f), 0);
    // The cast reaches the simulator's switches. Keys out of order give 3, and a truncated reply
    // gives 2.
    auto* sim = dynamic_cast<vantrel::sim::EskarFreqReceiverSimulator*>(freq.instrument.get());
    ASSERT_NE(sim, nullptr);
    sim->keysOutOfOrder = true;
    EXPECT_EQ(CEskarFreqReceiverDevice(freq.Context()).ReadAll(f), 3);
    // This turns the order fault off so that only the truncation decides the last read.
    sim->keysOutOfOrder = false;
    sim->faults.truncate = true;
    EXPECT_EQ(CEskarFreqReceiverDevice(freq.Context()).ReadAll(f), 2);
}

TEST(EskarSimulators, KeyedSensorIgnoresAWriteWithoutTheRightKey) {
    struct Case {
        std::uint16_t key;
        bool taken;
    } cases[] = {{kDefaultEskarWriteKey, true}, {0x1234, false}};
    for (const auto& c : cases) {
        vantrel::testing::SimulatedPort rig(Model::Eskar, "S");
        auto* sim = dynamic_cast<vantrel::sim::EskarSensorSimulator*>(rig.instrument.get());
        ASSERT_NE(sim, nullptr);
        CEskarSensorDevice sensor(rig.Context());
        sensor.SetWriteEnableKey(c.key);
        EskarSensorRecord r;
        ASSERT_EQ(sensor.ReadAll(r), 0);
        r.KFactor = 1.679052;
        sensor.WriteParameters(r);
        EXPECT_EQ(sim->kFactor == 1.679052f, c.taken);
        // A wrong key makes the simulator ignore all six writes of the set-up.
        EXPECT_EQ(sim->ignoredWrites, c.taken ? 0 : 6);
    }
}

// The wake byte, the key and each command character go out as separate
// one-byte writes. On a line that hands bytes over a moment after the write
// (a pseudo-terminal), none of them may be lost: every write and the clear
// keep their key, and the clear survives the port closing right after it.
TEST(EskarSensorDriver, EveryWriteKeepsItsKeyOnALineThatHandsBytesOverLate) {
    // The hand-over delays run from none up to 60 ms, which is longer than the 50 ms pacing
    // between characters.
    const vantrel::Duration handOvers[] = {vantrel::Duration{0}, 100us, 5ms, 60ms};
    int run = 0;
    for (const vantrel::Duration handOver : handOvers) {
        SCOPED_TRACE(std::to_string(handOver.count()) + " us");
        vantrel::testing::SimulatedPort rig(Model::Eskar, "S");
        rig.opener->setHandOver(handOver);
        ASSERT_NE(rig.line(), nullptr);
        rig.line()->setHandOver(handOver);
        auto* sim = dynamic_cast<vantrel::sim::EskarSensorSimulator*>(rig.instrument.get());
        ASSERT_NE(sim, nullptr);
        ASSERT_EQ(sim->version, "1.13");
        CEskarSensorDevice sensor(rig.Context());
        EskarSensorRecord read;
        ASSERT_EQ(sensor.ReadAll(read), 0);
        ASSERT_GT(read.TotalVolume, 1000.0);
        // `run` gives each delay its own changed settings.
        const EskarSensorRecord wanted = devtest::ChangedEskarSettings(read, run++);
        sensor.WriteParameters(wanted);
        sensor.ClearTotals();
        // The port closes straight after the clear. The clear still has to be applied.
        rig.port.Close();
        // No ignored writes means every command arrived with its key intact.
        EXPECT_EQ(sim->ignoredWrites, 0);

        ASSERT_EQ(rig.port.Open(), 0);
        EskarSensorRecord held;
        ASSERT_EQ(sensor.ReadAll(held), 0);
        devtest::ExpectEskarSettingsHeld(wanted, held);
        // The total was above 1000 before, so a value under 100 shows the clear took effect before
        // the port closed.
        EXPECT_LT(held.TotalVolume, 100.0);
        rig.port.Close();
        EXPECT_EQ(sim->ignoredWrites, 0);
    }
}

}  // namespace
