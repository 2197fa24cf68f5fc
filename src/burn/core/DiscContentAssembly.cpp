#include "burn/core/DiscContentAssembly.h"

#include "base/LogFolderFile.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// The text after the first "@" of a plan entry (the whole entry when it has none).
std::string_view PathOf(std::string_view entry) {
    const auto at = entry.find('@');
    return at == std::string_view::npos ? entry : entry.substr(at + 1);
}

// A plan entry up to (not including) its last "/": the disc folder entry the planner lists for it.
std::string_view FolderEntryOf(std::string_view entry) {
    const auto slash = entry.rfind('/');
    if (slash != std::string_view::npos)
        return entry.substr(0, slash);
    const auto at = entry.find('@');
    return entry.substr(0, at == std::string_view::npos ? 0 : at + 1);
}

std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::string Rooted(const std::string& path) {
    return !path.empty() && path.front() == '/' ? path : "/" + path;
}

} // namespace

DiscContentAssembly::DiscContentAssembly(RecordingLibrary& recorder, std::string logFolder)
    : recorder_(recorder), logFolder_(std::move(logFolder)) {}

void DiscContentAssembly::AddIndexSite(const std::string& stagingSite, const std::string& autorunInfFolder,
                                       const std::string& autorunFolder) {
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
    add(stagingSite, true, AddDirParams::kReplaceExisting, kSiteFolderOnDisc);
    add(autorunInfFolder, false, AddDirParams::kKeepExisting);
    add(autorunFolder, false, AddDirParams::kReplaceExisting);
}

std::string DiscContentAssembly::DiscFolderOf(const std::string& photoFolder, const std::string& photoRoot) {
    const std::string folder = WithoutTrailingSlashes(photoFolder);
    const std::string root = WithoutTrailingSlashes(photoRoot);
    if (folder == root) {
        // The root's own photographs: a folder named like the root's last component ("/" for the file system's
        // root, which has none).
        const auto slash = root.rfind('/');
        return "/" + (slash == std::string::npos ? root : root.substr(slash + 1));
    }
    if (!root.empty() && folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
        folder[root.size()] == '/')
        return folder.substr(root.size());
    // Below an empty root, or (when given a folder outside the root) its whole path.
    return Rooted(folder);
}

DiscContentAssembly::Result DiscContentAssembly::AddPhotographs(const std::vector<std::string>& discPhotos,
                                                                const std::vector<std::string>& discFolders,
                                                                const std::string& photoRoot) {
    Result result;
    const auto check = [&](int code) {
        if (code == RecordingLibrary::kOk)
            return true;
        result.log.push_back("error: " + recorder_.GetText(code));
        return false;
    };

    LogFolderFile listing(logFolder_, kListingName);
    result.listingWritten = listing.CreateFolderAndTruncate();

    // Each folder entry's photographs, in list order.
    std::unordered_map<std::string_view, std::vector<std::size_t>> photosIn;
    for (std::size_t i = 0; i < discPhotos.size(); ++i)
        photosIn[FolderEntryOf(discPhotos[i])].push_back(i);

    std::unordered_set<std::string_view> done;
    for (const std::string& entry : discFolders) {
        // The list holds a folder once per photograph.
        if (!done.insert(entry).second)
            continue;
        const std::string discFolder = DiscFolderOf(std::string(PathOf(entry)), photoRoot);

        // Each level from the top, under its parent ("/2005/June": 2005 under "/", June under "/2005/").
        std::string parent = "/";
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

        const auto photos = photosIn.find(entry);
        if (photos == photosIn.end())
            continue;
        for (const std::size_t index : photos->second) {
            const std::string source(PathOf(discPhotos[index]));
            AddFileParams params;
            params.sourceFile = source;
            params.discFolder = discFolder;
            params.discName = source.substr(source.rfind('/') + 1);
            if (!check(recorder_.AddFile(params)))
                result.failedPhotos.push_back(source);
            else
                result.addedDiscPaths.push_back((discFolder == "/" ? "" : discFolder.substr(1) + "/") +
                                                params.discName);
            listing.Write("FILESRC:" + source + " DEST:" + discFolder + "\n");
        }
    }
    if (!listing.Flush())
        result.listingWritten = false;
    return result;
}
