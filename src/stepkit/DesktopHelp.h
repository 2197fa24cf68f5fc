#pragma once

#include "base/HelpService.h"

#include <string>

// Opens the help page in the desktop's web browser.
class DesktopHelp : public HelpService {
public:
    explicit DesktopHelp(std::string helpFile) : helpFile_(std::move(helpFile)) {}
    void OpenHelp() override;

private:
    std::string helpFile_;
};
