#include "models/PollOutcome.h"
