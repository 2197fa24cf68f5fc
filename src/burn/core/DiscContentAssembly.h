#pragma once

#include "burn/core/RecordingLibrary.h"

#include <string>
#include <vector>

// Fills the recording project with what goes onto one disc of the set: the photo index site with its start-up
// files, and the disc's photographs in folders that repeat their layout below the photo root. Writes a listing of
// the folders and files it added (logtmp.txt in the log folder), for support.
//
// Disc layout: a photo folder goes onto the disc as its path below the photo root, the root cut off as a whole
// leading part (so /Photos/2005/June goes to /2005/June, and /Photos/Trips/Photos to /Trips/Photos). Photographs
// that lie in the root itself go into a folder named like the root's last component (/Photos/c.jpg goes to
// /Photos/c.jpg). When the photographs share no folder but the file system's root, the photo root is empty: each
// folder keeps its whole path, and photographs that lie in "/" itself go to the disc's root.
class DiscContentAssembly {
public:
    // Where the photo index site goes on the disc: a folder at the root, beside the photo folders.
    static constexpr const char* kSiteFolderOnDisc = "/Photo Index Files";
    // `logFolder` ends with "/".
    DiscContentAssembly(RecordingLibrary& recorder, std::string logFolder);

    // The photo index: the staging site with its sub-folders as the folder "Photo Index Files" at the disc root,
    // then the files of the AutorunInf folder (what the project holds already stays) and of the Autorun folder
    // (replacing what it holds) at the disc root itself.
    // The layer's answers change nothing: a missing AutorunInf folder is normal.
    void AddIndexSite(const std::string& stagingSite, const std::string& autorunInfFolder,
                      const std::string& autorunFolder);

    struct Result {
        // "error: <the layer's text>" for each failed CreateDir and AddFile, in order.
        std::vector<std::string> log;
        // The photographs (full paths) whose AddFile failed.
        std::vector<std::string> failedPhotos;
        // Where the photographs that were added are on the disc, from its root without the leading "/"
        // ("2005/June/a.jpg"): the paths the disc's checksum list gives them.
        std::vector<std::string> addedDiscPaths;
        // False when the listing could not be written.
        bool listingWritten = true;
    };

    // The disc's photographs, from the planner's disc photo and disc folder lists ("<disc>@<path>" entries). For
    // each distinct disc folder entry, in order: CreateDir for each level of its folder on the disc (a level is
    // requested again for each folder below it; the layer takes an existing folder as no error), then AddFile for
    // each of its photographs under its own name. A failure is logged and the assembly goes on. The listing is
    // started afresh and gets "DIR:<disc folder>\n" per folder and "FILESRC:<source> DEST:<disc folder>\n" per
    // photograph.
    Result AddPhotographs(const std::vector<std::string>& discPhotos, const std::vector<std::string>& discFolders,
                          const std::string& photoRoot);

    // The folder on the disc of a photo folder, without a trailing "/" (the disc's root is "/").
    static std::string DiscFolderOf(const std::string& photoFolder, const std::string& photoRoot);

    static constexpr const char* kListingName = "logtmp.txt";
    // What AddDir takes from the index folders: every file, whatever its attributes.
    static constexpr const char* kAllFiles = "*.*";
    static constexpr std::uint32_t kAllAttributes = 0x3F;

private:
    RecordingLibrary& recorder_;
    std::string logFolder_;
};
