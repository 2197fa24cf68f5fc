#pragma once

#include "base/FolderBrowser.h"

// The desktop's folder and file choosers. When it closes, whatever the answer, the step that opened it has the keyboard again.
class QtFolderBrowser : public FolderBrowser {
public:
    bool Browse(const std::string& prompt, const std::string& start, std::string& chosen) override;
    bool BrowseFiles(const std::string& prompt, const std::string& start, const std::string& filter,
                     std::vector<std::string>& chosen) override;
    bool SaveFile(const std::string& prompt, const std::string& suggested, const std::string& filter,
                  std::string& chosen) override;
};
