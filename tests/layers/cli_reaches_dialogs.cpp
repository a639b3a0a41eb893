#include "dialogs/CParameterDialogBase.h"
