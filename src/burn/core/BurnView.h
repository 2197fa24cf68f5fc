#pragma once

#include "burn/core/RecordingLibrary.h"

#include <string>

// What the burn step shows while it makes the discs. The step's dialog implements it; tests record it.
class BurnView {
public:
    virtual ~BurnView() = default;

    // The activity display: the progress bar and the "What is happening?" text. `resetProgress` puts the bar at 0.
    virtual void ShowActivity(const std::string& text, bool resetProgress) = 0;
    virtual void HideActivity() = 0;
    virtual void SetProgress(int percent) = 0;
    // Bytes written so far, from the recording layer's progress.
    virtual void ShowProcess(const ProcessInfo& progress) = 0;
    virtual void EnableCreateDisc(bool enabled) = 0;
    virtual void EnableBack(bool enabled) = 0;
    virtual void EnableNext(bool enabled) = 0;
    // How many discs the backup needs.
    virtual void SetRequirement(const std::string& text) = 0;
    // The step's explanation, in place of the one it was made with.
    virtual void ShowInstruction(const std::string& text) = 0;
    // One line of the details list (what the step did and what failed).
    virtual void AddDetail(const std::string& line) = 0;
    // Shows or hides the button that stops the read-back check (DiscSetRunner::StopCheck).
    virtual void ShowStopCheck(bool shown) = 0;
    // The set is complete: the step closes as Next a moment later.
    virtual void FinishSoon() = 0;
};
