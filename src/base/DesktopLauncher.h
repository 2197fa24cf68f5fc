#pragma once

#include <string>

// Hands files and web addresses to the desktop (the help page, the links on the steps), behind an interface so
// that tests never start a browser.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;
    // Opens the help page. False when the desktop could not open it.
    virtual bool OpenHelp() = 0;
    // Opens a web address, or a local file when `target` names one that exists. False when it could not be opened.
    virtual bool Open(const std::string& target) = 0;
};
