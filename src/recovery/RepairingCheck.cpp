/*
 * Checks a disc's files once and, when that check finds damage, repairs the disc into a scratch
 * image and checks the image instead. RepairImageName reserves the image's file before
 * RepairedDisc::Repair fills it. CheckRepairing then merges the two reports: the second pass gives
 * the file states, and the first gives the read statistics of the disc as it is. When there is no
 * damage, a stop is requested, no name can be reserved or the repair fails, the first report comes
 * back unchanged.
 */
#include "recovery/RepairingCheck.h"

#include "recovery/RepairedDisc.h"

#include <filesystem>
#include <fcntl.h>
#include <map>
#include <unistd.h>

std::string RepairImageName(const std::string& folder) {
    std::error_code failed;
    // The given folder is tried first, then the system's temporary folder; a failed
    // temp_directory_path gives an empty path, which the check below skips.
    for (const std::string& where : {folder, std::filesystem::temp_directory_path(failed).string()}) {
        if (where.empty())
            continue;
        std::string name = where + "/.orvanel-repaired-XXXXXX.iso";
        // The 4 keeps ".iso" after the six replaced characters. mkstemps creates the file empty
        // and exclusive, so the name stays taken after the descriptor is closed.
        const int fd = ::mkstemps(name.data(), 4);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
    }
    return "";
}

DiscFileReport CheckRepairing(DiscBlockSource& disc, std::optional<std::uint64_t> blocks,
                              const std::string& scratchFolder, RetryPolicy policy, DiscFileCheck::Progress progress,
                              std::function<bool()> stopped) {
    const DiscFileCheck check(policy, progress, stopped);
    DiscFileReport first = check.ReadDisc(disc);
    // Damage is a file system that could not be read, any unreadable, differing or missing file,
    // or a session that differs.
    const bool damaged = !first.read || first.Count(FileState::Unreadable) + first.Count(FileState::Differs) +
                                                first.Count(FileState::Missing) >
                                            0 ||
                         first.session == DiscFileReport::Session::Differs;
    if (!damaged || (stopped && stopped()))
        return first;
    const std::string image = RepairImageName(scratchFolder);
    if (image.empty())
        return first;
    RepairReport repair;
    const std::unique_ptr<RepairedDisc> repaired =
        RepairedDisc::Repair(disc, blocks, image, repair, progress, stopped);
    if (!repaired)
        return first;
    DiscFileReport second = DiscFileCheck(policy, progress, stopped).ReadDisc(*repaired);
    std::map<std::string, FileState> before;
    for (const FileResult& file : first.files)
        before.emplace(file.path, file.state);
    for (FileResult& file : second.files) {
        const auto was = before.find(file.path);
        // A file is marked repaired only when it is good now and was not good in the first pass,
        // or was not listed there at all.
        file.repaired = file.state == FileState::Good && (was == before.end() || was->second != FileState::Good);
    }
    // The source, unreadable bytes and retries describe the disc itself, so they come from the
    // first pass, not from the repaired image.
    second.source = first.source;
    second.bytesUnreadable = first.bytesUnreadable;
    second.retries = first.retries;
    second.recovery = repair.Lines();
    return second;
}
