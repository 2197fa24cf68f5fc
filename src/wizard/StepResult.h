#pragma once

// How a step ended: Ok when the user went on (Next, or the step's main choice), Cancel when the user went back or
// took the step's alternative.
enum class StepResult { Ok = 1, Cancel = 2 };
