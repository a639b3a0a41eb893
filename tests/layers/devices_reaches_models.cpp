#include "models/ModelBinding.h"
