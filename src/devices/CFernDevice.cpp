/*
 * Runs the Fern through the shared flow monitor read and write, tagging a read with "model Fern".
 * It also maps the record's RateFactor onto one of its four rate unit rows, either by threshold or
 * by an exact match of factors.
 */
#include "devices/CFernDevice.h"

#include "devices/FieldCodecs.h"
#include "devices/FlowMonitorCommon.h"

CFernDevice::CFernDevice(const DriverContext& context) : context_(context) {
    InitUnits();
}

void CFernDevice::InitUnits() {
    rateUnits_ = UnitsTableOf(kFernRateFactors.rows);
}

int CFernDevice::ReadAll(FernRecord& record) {
    return ReadFlowMonitor(context_.port, record, "model Fern");
}

int CFernDevice::WriteParameters(const FernRecord& record) {
    return WriteFlowMonitor(context_.port, record);
}

// For example, a factor of 3.785412 passes 1.1 but stays within 4.1639532, so it gives row 3; any
// factor above that gives row 1.
std::size_t CFernDevice::RateUnitsIndex(const FernRecord& record) const {
    // Each row is taken up to 1.1 times its own factor.
    if (record.RateFactor <= 0.06939922) return 2;
    if (record.RateFactor <= 1.1) return 0;
    if (record.RateFactor <= 4.1639532) return 3;
    return 1;
}

std::optional<std::size_t> CFernDevice::RateUnitsRow(const FernRecord& record) const {
    return AllowedRowOf(kFernRateFactors, kFixedPointSetting, "m", FieldValue(record.RateFactor));
}
