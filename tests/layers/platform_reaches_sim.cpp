#include "sim/Instrument.h"
