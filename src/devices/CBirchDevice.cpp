/*
 * Drives the Birch through the shared flow-monitor routines: the constructor fills the rate units,
 * and reads and writes go through the context's port.
 */
#include "devices/CBirchDevice.h"

#include "devices/FlowMonitorCommon.h"
#include "devices/ReplyHelpers.h"


CBirchDevice::CBirchDevice(const DriverContext& context) : context_(context) {
    InitUnits();
}

void CBirchDevice::InitUnits() {
    rateUnits_ = FlowMonitorRateUnits();
}

int CBirchDevice::ReadAll(BirchRecord& record) {
    return ReadFlowMonitor(context_.port, record, "Birch");
}

int CBirchDevice::WriteParameters(const BirchRecord& record) {
    return WriteFlowMonitor(context_.port, record);
}
