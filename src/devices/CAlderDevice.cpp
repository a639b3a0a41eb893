#include "devices/CAlderDevice.h"

#include "devices/FlowMonitorCommon.h"
#include "devices/ReplyHelpers.h"

CAlderDevice::CAlderDevice(const DriverContext& context) : context_(context) {
    InitUnits();
}

void CAlderDevice::InitUnits() {
    rateUnits_ = FlowMonitorRateUnits();
}

int CAlderDevice::ReadAll(AlderRecord& record) {
    std::string reply;
    // The Alder ends its sine line with CR alone.
    if (const int rc = ReadCommonHead(context_.port, reply, record, "Alder", "\r\ns\r");
        rc != kReadOk)
        return rc;
    using V = const std::string&;
    return StoreReplyFields(
        reply, {
                   {"\r\nk=", [&](V v) { record.KFactor = DecodeDeviceFloat(v); }},
                   {"\r\no=", [&](V v) { record.Offset = DecodeDeviceFloat(v); }},
                   {"\r\nh=", [&](V v) { record.Rate20mA = DecodeDeviceFloat(v); }},
                   {"\r\nl=", [&](V v) { record.Rate4mA = DecodeDeviceFloat(v); }},
                   {"\r\nn=", [&](V v) { record.FilterCoefficient = DecodeDeviceFloat(v); }},
                   {"\r\nf=", [&](V v) { record.CurrentRate = DecodeDeviceFloat(v); }},
                   {"\r\ni=", [&](V v) { record.ValueI = DecodeDeviceFloat(v); }},
                   {"\r\nt=", [&](V v) { record.ValueT = Hex8(v); }},
                   {"\r\n4n20=", [&](V v) { record.Value4n20 = Hex8(v); }},
                   {"\r\nu=", [&](V v) { record.UnitsCode = Hex4LowByteFirst(v); }},
               });
}

int CAlderDevice::WriteParameters(const AlderRecord& record) {
    if (!context_.port) return 0;
    for (const std::string& command : {
             FloatSetting("o", record.Offset),
             FloatSetting("k", record.KFactor),
             InputTypeCommand(record.InputType),
             IntSetting("u", record.UnitsCode),
             FloatSetting("l", record.Rate4mA),
             FloatSetting("h", record.Rate20mA),
             FloatSetting("n", record.FilterCoefficient),
         })
        SendPaced(*context_.port, command);
    return 0;
}
