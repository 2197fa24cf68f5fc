#pragma once

#include "base/MessageService.h"
#include "burn/core/RecordingLibrary.h"

#include <functional>
#include <string>
#include <vector>

// Bringing up the recording layer and choosing the writer drive. Every failure of the layer reaches the user as
// "error: <the layer's text>".
//
// Each operation has two halves: talking to the layer, which can take many seconds with a real drive (a drive
// scan waits for every drive to answer), and telling the user what went wrong, which must happen on the GUI
// thread. The operations take a Runner that runs the first half off the GUI thread and returns when it has ended
// (the steps pass one that shows the please-wait box meanwhile, LayerRunner). The messages follow once it has
// returned, in the order the calls failed.
class DriveSelection {
public:
    using Runner = std::function<void(const std::function<void()>& layerWork)>;

    DriveSelection(RecordingLibrary& recorder, MessageService& messages) : recorder_(recorder), messages_(messages) {}

    // The start-up probe: selects each listed drive in turn until one answers. When drives were listed but none
    // could be selected, asks the user to restart the computer. Nothing is said when none was listed.
    void Probe(const Runner& run);

    // The layer's start-up on the welcome's Next: starts the layer, makes a project, lists the writers. False,
    // after telling the user that Orvanel needs a writer, when there is none.
    bool StartLibrary(const Runner& run);

    // The drive step's list: the writers in order, the first one that can be selected selected in the layer.
    std::vector<DeviceEntry> ListWriters(const Runner& run);

    // Stores the chosen drive's address as LastUsedBurner.
    [[nodiscard]] static bool SaveChoice(const std::string& settingsFile, const std::string& address);

    static constexpr const char* kRestart = "Please reboot your computer before using Orvanel.";
    static constexpr const char* kRestartCaption = "Please Restart";
    // The message when there is no writer, with "[APPLICATION_URL]" still in it.
    static constexpr const char* kNoWriter =
        "Unfortunately, No CD or DVD writer drives can be found in your computer.  A working CD or DVD writer is "
        "required to use this software so the application will now quit.\n\nFor help and advice please contact us "
        "via our website [APPLICATION_URL], or visit the support section of the website for more information on "
        "this error.";

private:
    // Layer side: keeps "error: <text>" for a failed call; returns whether the call succeeded.
    bool Check(const RecordingResult& result, int success = RecordingLibrary::kOk);
    void NewProject(const std::string& label);
    void RunLayerWork(const Runner& run, const std::function<void()>& work);
    // User side: shows the kept errors.
    void ReportErrors();

    RecordingLibrary& recorder_;
    MessageService& messages_;
    CallLog errors_;
};
