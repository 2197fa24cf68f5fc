/*
 * Records a checked disc in four steps: the catalogue, the backup history, the settings (first
 * disc only), and the image's final name. Every step runs even when an earlier one fails. Each
 * failure adds one sentence to the returned list.
 */
#include "burn/core/DiscRecord.h"

#include "burn/core/ImageFiles.h"
#include "catalogue/core/BackupHistory.h"

#include <cstring>

namespace DiscRecord {

std::vector<std::string> Record(const AppPaths& paths, const SettingsFile& settings, BackupCatalogue::Backup& backup,
                                const BackupCatalogue::Disc& disc, const std::vector<BackupCatalogue::Photo>& photos,
                                const std::vector<BackupCatalogue::Planned>& plan, const std::string& settingsDate,
                                BackupType type, const std::string& image) {
    std::vector<std::string> problems;
    // Taken before RecordDisc, which gets the backup by reference and may fill it in.
    const bool first = backup.recorded.empty() && backup.id == 0;
    BackupCatalogue catalogue(paths.CatalogueFile());
    if (!catalogue.Open() || !catalogue.RecordDisc(backup, disc, photos, plan))
        problems.push_back(catalogue.Error());
    std::vector<std::string> sources;
    sources.reserve(photos.size());
    for (const auto& photo : photos)
        sources.push_back(photo.source);
    BackupHistory history(paths.LogFolder());
    if (!history.Commit(sources))
        problems.push_back("Orvanel could not add this disc's photographs to its backup history in " +
                           history.HistoryFile() + ".");
    // If the date cannot be saved, the type is not tried, and only one problem is added.
    if (first && (!settings.SetLastBackupDate(settingsDate) || !settings.SetLastBackup(type)))
        problems.push_back("Orvanel could not record the date of this backup in its settings file " +
                           settings.Path() + ".");
    // The rename comes last, so an image under its final name has already been recorded.
    if (std::string problem = Accept(image); !problem.empty())
        problems.push_back(std::move(problem));
    return problems;
}

std::string Accept(const std::string& image) {
    // An image that is not unchecked is left as it is, and this counts as success.
    if (!ImageFiles::IsUnchecked(image))
        return "";
    const std::string final = ImageFiles::FinalName(image);
    // The nonzero result is an error number, turned into words by strerror.
    if (const int failed = ImageFiles::RenameNoReplace(image, final); failed != 0)
        return "The disc image " + image + " passed its check, but could not be renamed to " + final + " (" +
               std::strerror(failed) + "). It is a good backup all the same.";
    return "";
}

} // namespace DiscRecord
