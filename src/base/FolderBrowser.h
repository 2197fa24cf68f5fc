#pragma once

#include <string>
#include <vector>

// The folder and file choosers, behind an interface so that tests can answer it.
class FolderBrowser {
public:
    virtual ~FolderBrowser() = default;
    // Lets the user choose a folder, starting at `start` (the user's pictures folder when it is empty). True with
    // the chosen folder's path, false when the user cancelled.
    virtual bool Browse(const std::string& prompt, const std::string& start, std::string& chosen) = 0;
    // Lets the user choose one or more existing files, starting in the folder `start` (the home folder when it is
    // empty), of the kinds `filter` names ("Disc images (*.iso)"). True with their paths, false when the user
    // cancelled.
    virtual bool BrowseFiles(const std::string& prompt, const std::string& start, const std::string& filter,
                             std::vector<std::string>& chosen) = 0;
    // Lets the user name a file to save, suggesting `suggested` (a full path); the chooser asks before an existing
    // file is replaced. True with the path, false when the user cancelled.
    virtual bool SaveFile(const std::string& prompt, const std::string& suggested, const std::string& filter,
                          std::string& chosen) = 0;
};
