#include "dialogs/Rs485Test.h"

// The readback dialog is joined here when it is built.
void RunRs485Test(MainWindowLink& /*main*/, const QString& /*title*/,
                  const vantrel::netproto::ModbusReference& /*ref*/) {}
