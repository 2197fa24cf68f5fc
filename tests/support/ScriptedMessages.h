#pragma once

#include "base/FolderBrowser.h"
#include "base/HelpService.h"
#include "base/MessageService.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Answers message boxes from a script and remembers what was shown.
class ScriptedMessages : public MessageService {
public:
    struct Shown {
        std::string text;
        std::string caption;
        Icon icon;
        Buttons buttons;
    };

    // The answers to the next questions (Yes/No or OK/Cancel boxes), in order.
    void Answer(MessageService::Answer answer) { answers_.push_back(answer); }

    MessageService::Answer Show(const std::string& text, const std::string& caption, Icon icon,
                                Buttons buttons) override {
        shown.push_back({text, caption, icon, buttons});
        if (buttons == Buttons::Ok)
            return MessageService::Answer::Ok;
        if (answers_.empty()) {
            ADD_FAILURE() << "unscripted question: " << text;
            return buttons == Buttons::YesNo ? MessageService::Answer::No : MessageService::Answer::Cancel;
        }
        const auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::vector<Shown> shown;

private:
    std::deque<MessageService::Answer> answers_;
};

// Counts help requests instead of opening a browser.
class CountingHelp : public HelpService {
public:
    void OpenHelp() override { ++opened; }
    int opened = 0;
};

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
