#pragma once

#include "base/DesktopLauncher.h"

#include <string>
#include <vector>

// Counts help requests and remembers the links it was asked to open, instead of starting a browser.
class CountingLauncher : public DesktopLauncher {
public:
    bool OpenHelp() override {
        ++opened;
        return true;
    }
    bool Open(const std::string& target) override {
        targets.push_back(target);
        return true;
    }
    int opened = 0;
    std::vector<std::string> targets;
};
