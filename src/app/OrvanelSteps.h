#pragma once

#include "wizard/StepTable.h"

// Orvanel's table of steps: every step of the wizard, one row each, in the order they are made and met.
StepTable OrvanelSteps();
