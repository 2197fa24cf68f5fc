#pragma once

// Opens the help page; behind an interface so that tests do not start a browser.
class HelpService {
public:
    virtual ~HelpService() = default;
    // Nothing is reported when the page cannot be opened.
    virtual void OpenHelp() = 0;
};
