"""A Modbus slave (address 1) from the distribution's pymodbus, serving 44
holding registers of known single-precision values (low word first) on a
serial device, in RTU or ASCII framing, until SIGTERM.

Run as: python3 modbus_slave.py DEVICE rtu|ascii
It prints "serving" once the device is open.
"""

import asyncio
import struct
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusSerialServer
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer

# Temp1, Temp2, FlowFreq, Vol.Total, EnergyTotal, FlowRate, EnergyRate,
# KFactor, Offset, TempMode, FlowFilter, TempFilter, then ten more.
VALUES = [68.5, 50.25, 12.0, 1234.5, 987.0, 3.5, 7.25, 0.577369, -0.125, 1.0, 0.5, 0.75]
VALUES += [float(i) / 8 for i in range(10)]


def registers():
    words = []
    for value in VALUES:
        bits = struct.unpack("<I", struct.pack("<f", value))[0]
        words += [bits & 0xFFFF, bits >> 16]
    return words


async def serve(device, framing):
    block = ModbusSequentialDataBlock(0, registers())
    context = ModbusServerContext(
        slaves={1: ModbusSlaveContext(hr=block, zero_mode=True)}, single=False
    )
    server = ModbusSerialServer(
        context,
        ModbusRtuFramer if framing == "rtu" else ModbusAsciiFramer,
        port=device,
        baudrate=9600,
        ignore_missing_slaves=True,
    )
    await server.start()
    print("serving", flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(serve(sys.argv[1], sys.argv[2]))
