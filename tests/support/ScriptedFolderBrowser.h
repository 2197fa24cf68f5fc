#pragma once

#include "base/FolderBrowser.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Answers the folder chooser from a script: each call takes the next answer ("" = cancelled).
class ScriptedFolderBrowser : public FolderBrowser {
public:
    void Answer(const std::string& folder) { answers_.push_back(folder); }
    bool Browse(const std::string& prompt, const std::string& start, std::string& chosen) override {
        starts.push_back(start);
        prompts.push_back(prompt);
        if (answers_.empty()) {
            ADD_FAILURE() << "unscripted folder chooser";
            return false;
        }
        chosen = answers_.front();
        answers_.pop_front();
        return !chosen.empty();
    }
    bool AllUsed() const { return answers_.empty(); }
    std::vector<std::string> starts;
    std::vector<std::string> prompts;

private:
    std::deque<std::string> answers_;
};
