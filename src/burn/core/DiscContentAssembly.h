#pragma once

#include "burn/core/RecordingLibrary.h"
#include "wizard/PlannedPhoto.h"

#include <string>
#include <vector>

// Fills the recording project with what goes onto one disc of the set: the photo index site with its start-up
// files, and the disc's photographs where the disc layout puts them (DiscLayout). Writes a listing of the folders
// and files it added (logtmp.txt in the log folder), for support.
class DiscContentAssembly {
public:
    // `logFolder` ends with "/".
    DiscContentAssembly(RecordingLibrary& recorder, std::string logFolder);

    // The photo index: the staging site with its sub-folders as the site folder at the disc root, then the files of
    // the AutorunInf folder (what the project holds already stays) and of the Autorun folder (replacing what it
    // holds) at the disc root itself.
    // The layer's answers change nothing: a missing AutorunInf folder is normal.
    void AddIndexSite(const std::string& stagingSite, const std::string& autorunInfFolder,
                      const std::string& autorunFolder);

    struct Result {
        // "error: <the layer's text>" for each failed CreateDir and AddFile, in order.
        std::vector<std::string> log;
        // The photographs (full paths) whose AddFile failed.
        std::vector<std::string> failedPhotos;
        // Where the photographs that were added are on the disc (their disc paths, "2005/June/a.jpg"): the paths
        // the disc's checksum list gives them.
        std::vector<std::string> addedDiscPaths;
        // False when the listing could not be written.
        bool listingWritten = true;
    };

    // The disc's photographs. For each of their folders, in the byte order of the folders on the computer:
    // CreateDir for each level of its folder on the disc (a level is requested again for each folder below it;
    // the layer takes an existing folder as no error), then AddFile for each of its photographs under its own
    // name. A failure is logged and the assembly goes on. The listing is started afresh and gets
    // "DIR:<disc folder>\n" per folder and "FILESRC:<source> DEST:<disc folder>\n" per photograph, the disc folder
    // with a leading "/".
    Result AddPhotographs(const std::vector<PlannedPhoto>& photos);

    static constexpr const char* kListingName = "logtmp.txt";
    // What AddDir takes from the index folders: every file, whatever its attributes.
    static constexpr const char* kAllFiles = "*.*";
    static constexpr std::uint32_t kAllAttributes = 0x3F;

private:
    RecordingLibrary& recorder_;
    std::string logFolder_;
};
