#pragma once

#include <string>

// Runs each time the folder step closes. When the designated folder (ImageFolder) differs from the one the run
// started with, the history belongs to another folder: the settings are replaced by a file that holds only the
// new ImageFolder, the log folder is emptied (keeping its Thumbs folder), and empty db.txt and dbTemp.txt are
// created. Returns whether the folder changed.
//
// When the settings cannot be rewritten, the history is left alone (it still belongs to the settings that stayed);
// `failure`, when given, then receives a sentence for the user that names the file. So it does when the history
// files cannot be emptied.
bool FolderChangeReset(const std::string& settingsFile, const std::string& logFolder, const std::string& startupFolder,
                       std::string* failure = nullptr);
