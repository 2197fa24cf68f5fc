/*
 * A BurnView that stores the latest value of each call, so a test can drive the burn step and then
 * check what it would show. Detail lines accumulate, and process information is dropped.
 * ShowStopCheck copies the activity text current at that moment into checkActivity, because a
 * later ShowActivity or HideActivity overwrites activity.
 */
#pragma once

#include "burn/core/BurnView.h"

#include <string>
#include <vector>

// Remembers what the burn step would show.
class RecordedView : public BurnView {
public:
    void ShowActivity(const std::string& text, bool) override { activity = text; }
    void HideActivity() override { activity.clear(); }
    void SetProgress(int percent) override { progress = percent; }
    void ShowProcess(const ProcessInfo&) override {}
    void EnableCreateDisc(bool enabled) override { create = enabled; }
    void EnableBack(bool enabled) override { back = enabled; }
    void EnableNext(bool enabled) override { next = enabled; }
    void SetRequirement(const std::string& text) override { requirement = text; }
    void ShowInstruction(const std::string& text) override { instruction = text; }
    void AddDetail(const std::string& line) override { details.push_back(line); }
    void ShowStopCheck(bool shown) override {
        stopShown = shown;
        if (shown)
            checkActivity = activity;
    }
    void FinishSoon() override { finished = true; }

    bool stopShown = false;
    // Keeps the activity of the last time the stop check appeared, even after the check is hidden
    // again.
    std::string checkActivity;
    std::string activity;
    int progress = 0;
    bool create = false;
    bool back = false;
    bool next = false;
    std::string requirement;
    std::string instruction;
    std::vector<std::string> details;
    bool finished = false;
};
