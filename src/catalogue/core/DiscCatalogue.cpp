#include "catalogue/core/DiscCatalogue.h"

#include "base/AtomicFile.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace DiscCatalogue {

std::string Listing(const std::vector<BackupCatalogue::Entry>& entries) {
    std::string text = "# Orvanel's backup catalogue: every photograph backed up, and on which disc.\n"
                       "# One line each: disc label <TAB> path on that disc <TAB> size in bytes <TAB> SHA-256\n";
    for (const auto& entry : entries) {
        text += entry.discOf.label + "\t" + entry.photo.discPath + "\t" + std::to_string(entry.photo.size) + "\t" +
                (entry.photo.sha256.empty() ? "-" : entry.photo.sha256) + "\n";
    }
    return text;
}

std::uint64_t Allowance(const std::string& catalogueFile, const std::vector<std::string>& sources) {
    // Measured: a photograph takes some 3 times its path and 250 bytes in the database (its row and its plan
    // row, and their indexes, in pages a quarter empty) and its path and 100 bytes in the listing; twice that is
    // kept, and 256 KiB for the tables, the indexes and the listing's header.
    std::uint64_t bytes = 256 * 1024;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        const auto size = fs::file_size(catalogueFile + suffix, ec);
        if (!ec)
            bytes += 2 * size;
    }
    for (const std::string& source : sources)
        bytes += 2 * (4 * source.size() + 350);
    return bytes;
}

bool Make(const std::string& catalogueFile, const std::string& folder, BackupCatalogue::Backup backup,
          const BackupCatalogue::Disc& disc, const std::vector<BackupCatalogue::Photo>& photos,
          const std::vector<BackupCatalogue::Planned>& plan, std::vector<BackupCatalogue::Entry>& entries,
          std::string& error) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) {
        error = "The folder " + folder + " for the disc's catalogue could not be made: " + ec.message() + ".";
        return false;
    }
    const std::string database = folder + "/" + kDatabaseName;
    {
        BackupCatalogue catalogue(catalogueFile);
        if (!catalogue.Open() || !catalogue.CopyTo(database)) {
            error = catalogue.Error();
            return false;
        }
    }
    {
        BackupCatalogue copy(database);
        if (!copy.Open() || !copy.RecordDisc(backup, disc, photos, plan) || !copy.Seal()) {
            error = copy.Error();
            return false;
        }
        entries = copy.Entries();
    }
    if (!AtomicFile::Replace(folder + "/" + kListingName, Listing(entries))) {
        error = "The catalogue listing " + folder + "/" + kListingName + " could not be written.";
        return false;
    }
    return true;
}

} // namespace DiscCatalogue
