#pragma once

#include "base/SettingsFile.h"
#include "wizard/BackupRun.h"
#include "wizard/StepResult.h"
#include "wizard/WizardStep.h"

#include <memory>
#include <span>
#include <string>

// Every step of the wizard, in the order a backup meets them, then the steps of checking and restoring discs, and
// the exit.
enum class StepId {
    Welcome,
    Folder,
    BackupType,
    PhotoIndex,
    Drive,
    Burn,
    Done,
    CoverImages,
    Covers,
    RestoreFrom,
    CheckDiscs,
    Restore,
    RestoreDone,
    Exit
};

class WizardSteps;
// What a step is made with. The application defines it: the driver never makes a step.
struct StepServices;

// What the rules of the table read and do: the run, the settings, and the application's two pieces of work
// between steps.
struct WizardFlow {
    BackupRun& run;
    const SettingsFile& settings;
    WizardSteps& steps;
};

// Where a step's result leads: a step of the table, or a rule that picks one from the run.
struct Next {
    constexpr Next(StepId step) : step(step) {}
    constexpr Next(StepId (*rule)(WizardFlow&)) : rule(rule) {}
    StepId To(WizardFlow& flow) const { return rule ? rule(flow) : step; }

    StepId step = StepId::Exit;
    StepId (*rule)(WizardFlow&) = nullptr;
};

// One row of the table of steps.
struct StepRow {
    StepId id;
    WizardPath path = WizardPath::Backup;
    // The step shows a step number. Its number is 1 plus the numbered steps before it in the table, on its path,
    // that counted as shown.
    bool numbered = true;
    // Whether this step counts as shown in the numbers of the steps after it; nothing: it always counts.
    bool (*counts)(const BackupRun& run) = nullptr;
    // Where OK (the user went on) and any other result (Back, or the step's alternative) lead.
    Next ok = StepId::Exit;
    Next back = StepId::Exit;
    // Hand-overs before the step shows, and after it closed, whatever its result, before its Next is followed.
    void (*before)(WizardFlow& flow) = nullptr;
    void (*after)(WizardFlow& flow, StepResult result) = nullptr;
    // Makes the step; nothing for the exit.
    std::unique_ptr<WizardStep> (*make)(StepServices& services) = nullptr;
};

using StepTable = std::span<const StepRow>;

// The row of `id` in `table`; nullptr when it has none.
const StepRow* FindStep(StepTable table, StepId id);
// The step number text of `id` in this run ("" for a step that shows none).
std::string StepNumber(StepTable table, StepId id, const BackupRun& run);
// The first step of `path`.
StepId FirstStepOf(StepTable table, WizardPath path);
