#pragma once

#include "base/DesktopLauncher.h"

#include <string>

// Opens the help page and links with the desktop's own handlers (the web browser, for pages and addresses).
class QtDesktopLauncher : public DesktopLauncher {
public:
    explicit QtDesktopLauncher(std::string helpFile) : helpFile_(std::move(helpFile)) {}
    bool OpenHelp() override;
    bool Open(const std::string& target) override;

private:
    std::string helpFile_;
};
