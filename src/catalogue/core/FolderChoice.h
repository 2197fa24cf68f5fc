#pragma once

#include "base/FolderBrowser.h"
#include "base/MessageService.h"

#include <functional>
#include <string>

// The folder step's "Change Folder": confirms the loss of the history when there is one, lets the user choose a
// folder, refuses a folder without photographs (and offers the chooser again), and stores the choice as
// ImageFolder. The history itself is reset by the folder change reset when the step closes.
class FolderChoice {
public:
    enum class Outcome {
        Unchanged,   // the user declined or cancelled
        Chosen,      // a folder was designated
        HistoryLost, // a folder was designated and the earlier history will be reset
        NotStored,   // a folder was chosen but the settings could not be written
    };

    FolderChoice(std::string settingsFile, MessageService& messages, FolderBrowser& browser,
                 std::function<bool(const std::string&)> containsPhoto);

    Outcome Change();
    const std::string& Chosen() const { return chosen_; }

private:
    std::string settingsFile_;
    MessageService& messages_;
    FolderBrowser& browser_;
    std::function<bool(const std::string&)> containsPhoto_;
    std::string chosen_;
};
