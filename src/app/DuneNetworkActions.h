#pragma once
// The energy meter page's network links: the N2 target address ("Change"),
// the N2 scan and address assignment, and the MS/TP and Modbus port set-up.
// Each holds the busy flag while its dialog is open, so the automatic poll
// stays off the line.
class CVantrelDlg;

void RunChangeN2Address(CVantrelDlg& window);
void RunN2AdvancedSettings(CVantrelDlg& window);
void RunConfigureMstp(CVantrelDlg& window);
void RunConfigureModbus(CVantrelDlg& window);
