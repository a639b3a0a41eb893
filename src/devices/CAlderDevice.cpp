/*
 * Drives the Alder through the shared flow-monitor routines: the constructor fills the rate units,
 * and reads and writes go through the context's port.
 */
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
    return ReadFlowMonitor(context_.port, record, "Alder");
}

int CAlderDevice::WriteParameters(const AlderRecord& record) {
    return WriteFlowMonitor(context_.port, record);
}
