#include "dialogs/Rs485Test.h"

#include "dialogs/CDuneMBModBusRxDlg.h"
#include "ui/MainWindowLink.h"

// The meter's RS-485 port is cabled to the PC for the test, so the readback
// talks to the network port (its simulator in demo mode) and compares with
// the settings the parameter dialog last read or sent.
void RunRs485Test(MainWindowLink& main, const QString& title,
                  const vantrel::netproto::ModbusReference& ref) {
    main.RunOnDemoPort("network", [&] {
        CDuneMBModBusRxDlg dialog(main, main.Widget());
        dialog.SetTitle(title);
        dialog.SetReference(ref);
        dialog.exec();
    });
}
