#pragma once

#include <string>

// Runs each time the folder step closes. When the designated folder (ImageFolder) differs from the one the run
// started with, the history belongs to another folder: the settings are replaced by a file that holds only the
// new ImageFolder, the log folder is emptied (keeping its Thumbs folder), and empty db.txt and dbTemp.txt are
// created. Returns whether the folder changed.
bool FolderChangeReset(const std::string& settingsFile, const std::string& logFolder, const std::string& startupFolder);
