#pragma once

#include "base/FolderBrowser.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Answers the folder chooser from a script: each call takes the next answer ("" = cancelled); the file chooser
// from a script of its own (an empty list = cancelled).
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
    void AnswerFiles(std::vector<std::string> files) { fileAnswers_.push_back(std::move(files)); }
    bool BrowseFiles(const std::string& prompt, const std::string& start, const std::string&,
                     std::vector<std::string>& chosen) override {
        starts.push_back(start);
        prompts.push_back(prompt);
        if (fileAnswers_.empty()) {
            ADD_FAILURE() << "unscripted file chooser";
            return false;
        }
        chosen = fileAnswers_.front();
        fileAnswers_.pop_front();
        return !chosen.empty();
    }
    // The save chooser takes the folder chooser's script: the next answer ("" = cancelled).
    bool SaveFile(const std::string& prompt, const std::string& suggested, const std::string&,
                  std::string& chosen) override {
        suggestions.push_back(suggested);
        return Browse(prompt, suggested, chosen);
    }
    bool AllUsed() const { return answers_.empty() && fileAnswers_.empty(); }
    std::vector<std::string> suggestions;
    std::vector<std::string> starts;
    std::vector<std::string> prompts;

private:
    std::deque<std::string> answers_;
    std::deque<std::vector<std::string>> fileAnswers_;
};
