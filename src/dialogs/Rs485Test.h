#pragma once
// The Dune BN/MB's RS-485 test: the Modbus readback of the meter's network
// port, compared with the settings the parameter dialog last read, defaulted
// or sent.
#include <QString>

#include "netproto/ModbusReference.h"

class MainWindowLink;

// Runs the readback modally; the caller has shown the wiring instructions.
void RunRs485Test(MainWindowLink& main, const QString& title,
                  const vantrel::netproto::ModbusReference& ref);
