#include "devices/CBirchDevice.h"

#include "devices/FlowMonitorCommon.h"
#include "devices/ReplyHelpers.h"

namespace {

// The instrument reports its pulse unit as the plain byte 10, 20 or 30 but
// takes it back as the hex digits 0010, 0020, 0030.
std::int32_t PulseUnitsFromReport(std::int32_t reported) {
    switch (reported) {
        case 10:
            return kPulseCubicMeters;
        case 20:
            return kPulseGallons;
        case 30:
            return kPulseLiters;
        default:
            return reported;
    }
}

// The Birch shows no reverse flow; -0 and a damaged (NaN) value read as 0 too.
double NotBelowZero(double value) {
    return value > 0.0 ? value : 0.0;
}

}  // namespace

CBirchDevice::CBirchDevice(const DriverContext& context) : context_(context) {
    InitUnits();
}

void CBirchDevice::InitUnits() {
    rateUnits_ = FlowMonitorRateUnits();
}

int CBirchDevice::ReadAll(BirchRecord& record) {
    std::string reply;
    if (const int rc = ReadCommonHead(context_.port, reply, record, "Birch", "\r\ns\r\n");
        rc != kReadOk)
        return rc;
    using V = const std::string&;
    return StoreReplyFields(
        reply,
        {
            {"\r\nk=", [&](V v) { record.KFactor = DecodeDeviceFloat(v); }},
            {"\r\no=", [&](V v) { record.Offset = DecodeDeviceFloat(v); }},
            {"\r\nx=", [&](V v) { record.PulseVolume = DecodeDeviceFloat(v); }},
            {"\r\nw=", [&](V v) { record.PulseWidth = DecodeDeviceFloat(v); }},
            {"\r\nn=", [&](V v) { record.ValueN = DecodeDeviceFloat(v); }},
            {"\r\nf=", [&](V v) { record.CurrentRate = NotBelowZero(DecodeDeviceFloat(v)); }},
            {"\r\ni=", [&](V v) { record.ValueI = NotBelowZero(DecodeDeviceFloat(v)); }},
            {"\r\nt=", [&](V v) { record.ValueT = Hex8(v); }},
            {"\r\ny=", [&](V v) { record.ValueY = DecodeDeviceFloat(v); }},
            {"\r\nu=", [&](V v) { record.UnitsCode = Hex4LowByteFirst(v); }},
            {"\r\nd=", [&](V v) { record.PulseUnitsCode = PulseUnitsFromReport(FirstByte(v)); }},
        });
}

int CBirchDevice::WriteParameters(const BirchRecord& record) {
    if (!context_.port) return 0;
    for (const std::string& command : {
             HexSetting("d", record.PulseUnitsCode),
             FloatSetting("o", record.Offset),
             FloatSetting("k", record.KFactor),
             FloatSetting("x", record.PulseVolume),
             FloatSetting("w", record.PulseWidth),
             InputTypeCommand(record.InputType),
             IntSetting("u", record.UnitsCode),
         })
        SendPaced(*context_.port, command);
    return 0;
}
