#pragma once

#include "base/MessageService.h"
#include "support/CountingLauncher.h"
#include "support/ScriptedFolderBrowser.h"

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
        // Between the discs of a set a test goes on unless it scripted a stop.
        if (buttons == Buttons::GoOnOrStop && answers_.empty())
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
