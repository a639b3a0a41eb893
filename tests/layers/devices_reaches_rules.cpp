#include "rules/AlderSettings.h"
