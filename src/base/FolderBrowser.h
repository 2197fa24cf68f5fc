#pragma once

#include <string>

// The folder chooser, behind an interface so that tests can answer it.
class FolderBrowser {
public:
    virtual ~FolderBrowser() = default;
    // Lets the user choose a folder, starting at `start` (the user's pictures folder when it is empty). True with
    // the chosen folder's path, false when the user cancelled.
    virtual bool Browse(const std::string& prompt, const std::string& start, std::string& chosen) = 0;
};
