/*
 * Drives the recording layer to fill one disc's project. AddIndexSite adds three folders through
 * AddDir and ignores the answers. AddPhotographs creates each folder level on the disc and adds
 * each photograph, collecting failures in a Result instead of stopping. It also writes a listing
 * to the log folder, truncated at the start of each call.
 */
#include "burn/core/DiscContentAssembly.h"

#include "base/LogFolderFile.h"
#include "disclayout/DiscLayout.h"

DiscContentAssembly::DiscContentAssembly(RecordingLibrary& recorder, std::string logFolder)
    : recorder_(recorder), logFolder_(std::move(logFolder)) {}

void DiscContentAssembly::AddIndexSite(const std::string& stagingSite, const std::string& autorunInfFolder,
                                       const std::string& autorunFolder) {
    // The disc path defaults to the root. AddDir's answer is discarded on purpose, as the header
    // explains.
    const auto add = [this](const std::string& source, bool recurse, int mode, const std::string& discPath = "/") {
        AddDirParams params;
        params.sourceFolder = source;
        params.discPath = discPath;
        params.fileMask = kAllFiles;
        params.attributeMask = kAllAttributes;
        params.recurse = recurse;
        params.mode = mode;
        (void)recorder_.AddDir(params);
    };
    // The site is a folder of its own at the disc root, where the start-up file and its pages look for it.
    add(stagingSite, true, AddDirParams::kReplaceExisting, std::string("/") + DiscLayout::kSiteFolder);
    // The AutorunInf files keep whatever the project already holds at the root, while the Autorun
    // files replace it.
    add(autorunInfFolder, false, AddDirParams::kKeepExisting);
    add(autorunFolder, false, AddDirParams::kReplaceExisting);
}

DiscContentAssembly::Result DiscContentAssembly::AddPhotographs(const std::vector<PlannedPhoto>& photos) {
    Result result;
    CallLog check;

    LogFolderFile listing(logFolder_, kListingName);
    // When the listing's folder cannot be made, listingWritten is false, but the photographs are
    // still added.
    result.listingWritten = listing.CreateFolderAndTruncate();

    for (const DiscLayout::Folder& folder : DiscLayout::FoldersOf(photos)) {
        const std::string discFolder = "/" + folder.onDisc;

        // Each level from the top, under its parent ("/2005/June": 2005 under "/", June under "/2005/").
        std::string parent = "/";
        // For "/2005/June": start=1 and end=5 give "2005" under "/", and parent becomes "/2005/".
        // Then start=6 and end=npos (10) give "June" under "/2005/". Because of the end>start
        // test, an empty level from "//" creates nothing.
        for (std::size_t start = 1; start < discFolder.size();) {
            std::size_t end = discFolder.find('/', start);
            if (end == std::string::npos)
                end = discFolder.size();
            if (end > start) {
                const std::string name = discFolder.substr(start, end - start);
                check(recorder_.CreateDir(name, parent));
                parent += name + "/";
            }
            start = end + 1;
        }
        listing.Write("DIR:" + discFolder + "\n");

        // folder.photos holds indices into `photos`, not copies.
        for (const std::size_t index : folder.photos) {
            const PlannedPhoto& photo = photos[index];
            AddFileParams params;
            params.sourceFile = photo.source;
            params.discFolder = discFolder;
            params.discName = DiscLayout::NameOf(photo.discPath);
            // check() both logs a failed call and tells whether it succeeded. A failure is
            // recorded by source path and a success by its disc path, which is then used for the
            // checksum list. The listing line is written in both cases.
            if (!check(recorder_.AddFile(params)))
                result.failedPhotos.push_back(photo.source);
            else
                result.addedDiscPaths.push_back(photo.discPath);
            listing.Write("FILESRC:" + photo.source + " DEST:" + discFolder + "\n");
        }
    }
    // A failed flush also clears listingWritten, even if the folder was created.
    if (!listing.Flush())
        result.listingWritten = false;
    result.log = std::move(check.lines);
    return result;
}
