#pragma once

#include "burn/core/RecordingLibrary.h"

#include <functional>
#include <string>

// What the burn step shows while it makes the discs. The step's dialog implements it; tests record it.
class BurnView {
public:
    virtual ~BurnView() = default;

    // The activity display: the progress bar and the "What is happening?" text. `resetProgress` puts the bar at 0.
    virtual void ShowActivity(const std::string& text, bool resetProgress) = 0;
    virtual void HideActivity() = 0;
    virtual void SetProgress(int percent) = 0;
    // Bytes written so far and the speed, from the recording layer's progress.
    virtual void ShowProcess(const ProcessInfo& progress) = 0;
    virtual void EnableCreateDisc(bool enabled) = 0;
    virtual void EnableBack(bool enabled) = 0;
    virtual void EnableNext(bool enabled) = 0;
    // How many discs the backup needs.
    virtual void SetRequirement(const std::string& text) = 0;
    // One line of the details list (what the step did and what failed).
    virtual void AddDetail(const std::string& line) = 0;
    // Makes this disc's photo index thumbnails off the GUI thread and then calls BurnSession::ThumbnailsMade.
    virtual void StartThumbnails() = 0;
    // Runs `work` (recording layer calls and file work that touch no widget) off the GUI thread, then `then` on
    // the GUI thread with "" or, when the work threw, its error.
    virtual void RunOffGuiThread(std::function<void()> work, std::function<void(const std::string& error)> then) = 0;
    // Reads the disc just written back off the GUI thread (RecordingLibrary::VerifyDisc with `request`, its stop
    // and progress filled in by the view), showing the progress through BurnSession::OnCheckProgress, with a way
    // to stop it; then calls BurnSession::OnCheckDone with the result.
    virtual void StartCheck(VerifyRequest request) = 0;
    // The set is complete: the step closes as Next a moment later.
    virtual void FinishSoon() = 0;
};
