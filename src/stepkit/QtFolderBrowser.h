#pragma once

#include "base/FolderBrowser.h"

// The desktop's folder chooser.
class QtFolderBrowser : public FolderBrowser {
public:
    bool Browse(const std::string& prompt, const std::string& start, std::string& chosen) override;
};
