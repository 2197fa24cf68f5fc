#pragma once

#include "base/AppPaths.h"
#include "base/BackupType.h"
#include "base/SettingsFile.h"
#include "catalogue/core/BackupCatalogue.h"

#include <string>
#include <vector>

// Recording a disc that passed its check (or was written, with checks off): it joins the backup catalogue and the
// history, the backup's date and type go into the settings with its first disc, and a disc image gets its final
// name, in that order, so that an image under its final name is always recorded. Plain file work, off the GUI
// thread. Shared by the burn step and the check of images left unchecked (UncheckedImages).
namespace DiscRecord {

// Records `disc` of `backup` (its id set when it is the backup's first disc) with `photos`, and `plan` with a
// first disc; `settingsDate` ("24/12/2026") and `type` go into the settings with a first disc. `image`, when it is
// an unchecked image file, is renamed to its final name afterwards. What went wrong, in plain words naming the file;
// empty when all went well.
std::vector<std::string> Record(const AppPaths& paths, const SettingsFile& settings, BackupCatalogue::Backup& backup,
                                const BackupCatalogue::Disc& disc, const std::vector<BackupCatalogue::Photo>& photos,
                                const std::vector<BackupCatalogue::Planned>& plan, const std::string& settingsDate,
                                BackupType type, const std::string& image);

// Gives the unchecked image `image` its final name (ImageFiles); "" or what went wrong. An image already final is
// left as it is.
std::string Accept(const std::string& image);

} // namespace DiscRecord
