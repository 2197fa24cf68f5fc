#pragma once

#include "burn/core/RecordingLibrary.h"
#include "burn/ui/RecordingEvents.h"
#include "restore/core/DiscSet.h"
#include "stepkit/WizardContext.h"
#include "wizard/StepTable.h"

#include <memory>
#include <type_traits>

// What the application makes its steps with: the context every step reaches, the recording layer, the bridge
// that hands the layer's events to the GUI thread, and what opens discs for a restore.
struct StepServices {
    WizardContext& context;
    RecordingLibrary& recorder;
    RecordingEvents& events;
    Restore::DiscOpener& discs;
};

// Makes a step of class `Step` from what its constructor takes.
template <typename Step> std::unique_ptr<WizardStep> MakeStep(StepServices& services) {
    if constexpr (std::is_constructible_v<Step, WizardContext&, RecordingLibrary&, RecordingEvents&>)
        return std::make_unique<Step>(services.context, services.recorder, services.events);
    else if constexpr (std::is_constructible_v<Step, WizardContext&, RecordingLibrary&, Restore::DiscOpener&>)
        return std::make_unique<Step>(services.context, services.recorder, services.discs);
    else if constexpr (std::is_constructible_v<Step, WizardContext&, Restore::DiscOpener&>)
        return std::make_unique<Step>(services.context, services.discs);
    else if constexpr (std::is_constructible_v<Step, WizardContext&, RecordingLibrary&>)
        return std::make_unique<Step>(services.context, services.recorder);
    else
        return std::make_unique<Step>(services.context);
}
