#include "dialogs/CConfigAlderDlg.h"
