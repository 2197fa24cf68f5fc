#pragma once

#include "burn/core/RecordingLibrary.h"
#include "burn/ui/RecordingEvents.h"
#include "stepkit/StepFrame.h"

// The burn step: writes the backup onto one disc or a set of discs. It drives the recording layer and hears its
// events through the bridge, on the GUI thread.
class CBurn : public StepFrame {
    Q_OBJECT
public:
    CBurn(WizardContext& context, RecordingLibrary& recorder, RecordingEvents& events, QWidget* parent = nullptr);

private:
    RecordingLibrary& recorder_;
    RecordingEvents& events_;
};
