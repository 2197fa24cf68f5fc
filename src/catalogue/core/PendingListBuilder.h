#pragma once

#include "catalogue/core/FolderScan.h"

#include <string>
#include <vector>

// Lists the designated folder, as the selection steps do each time they open: reads the filter and the folder from
// the settings, walks the folder and keeps the photographs in memory (Photos); empties the pending list file
// dbTemp.txt and writes one record per photograph into it in a single write. A designated folder that is not there is not walked: see FolderMissing.
// Build() may run on a worker thread while another thread watches Scan().Found().
class PendingListBuilder {
public:
    PendingListBuilder(std::string settingsFile, std::string logFolder);

    // False when the pending list could not be written (the listing would be incomplete).
    [[nodiscard]] bool Build();

    const std::string& Folder() const { return folder_; }
    // The photographs found, in listing order.
    const std::vector<std::string>& Photos() const { return photos_; }
    FolderScan& Scan() { return scan_; }
    const FolderScan& Scan() const { return scan_; }
    // Whether a folder was walked (none is designated on a first run).
    bool Walked() const { return walked_; }
    // Whether a folder is designated but is not there (as a folder on a disk that is not connected), so that
    // nothing was walked and the pending list is empty.
    bool FolderMissing() const { return missing_; }

private:
    std::string logFolder_;
    std::string folder_;
    FolderScan scan_;
    std::vector<std::string> photos_;
    bool walked_ = false;
    bool missing_ = false;
};
