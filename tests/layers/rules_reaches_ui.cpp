#include "ui/Services.h"
