#include "dialogs/AlderSettings.h"
