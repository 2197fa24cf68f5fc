#pragma once

#include "burn/core/MediumKind.h"
#include "disclayout/DiscLayout.h"
#include "wizard/PlannedPhoto.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Which photographs of a backup go onto which disc of the set.
//
// Load takes the backup's photographs; the sizes are read there, once per file, and every later step works from
// them. ComputeRequirements tells how many CDs, DVDs or Blu-ray discs the backup needs. PlanDiscs divides the backup among the
// discs: first whole folders, disc after disc, each folder onto the first disc that still has room for all of it;
// then the files no disc could take as a folder, one by one in sorted order, filling each disc before the next.
// Planning keeps 5% of each disc's usable space free. The recovery data each disc carries after its file system
// takes its share of the disc first (DataRoom): the usable space is what is left of the disc for the file system.
//
// Every photograph gets a disc. When the discs the counts promised are full, more discs are added and planned the
// same way (whole folders first). A photograph that no disc with 5% kept free can take goes onto an empty disc of
// its own, where it may use the whole usable space; one larger than the usable space still gets a disc of its
// own, and LargestFileCheck is what keeps such a medium from being used.
//
// Paths are raw bytes and sort byte-wise. Each photograph's place on its disc is the disc layout's
// (DiscLayout::DiscPaths): below a folder named like the designated folder, the same whatever the backup holds.
class DiscSetPlanner {
public:
    // The backup's photographs (full paths, any order; duplicates are dropped) and the designated folder they were
    // listed from (the ImageFolder setting). Sorts them byte-wise, reads each file's size once (a file that cannot
    // be read counts 0), builds the folder list and decides the disc names. `listed` is every photograph the
    // designated folder holds (the folder step's listing), of which the backup may be a part: names are decided
    // among all of them, so that an only-new backup puts each photograph where a full backup would.
    void Load(std::vector<std::string> files, const std::string& designatedFolder,
              const std::vector<std::string>& listed = {});
    // As Load, with the sizes given instead of read from the file system (for planning without the files).
    void LoadSized(std::vector<std::pair<std::string, std::uint64_t>> files, const std::string& designatedFolder,
                   const std::vector<std::string>& listed = {});
    // A plan made before, to be finished: the photographs keep their discs (from 0) and disc paths, their sizes
    // are read again, and the set has `discs` discs. Photographs that cannot be read any more are left out and
    // named in `missing`. `designatedFolder` is the folder the backup was listed from.
    void LoadPlan(std::vector<PlannedPhoto> photos, int discs, const std::string& designatedFolder,
                  std::vector<std::string>& missing);

    const std::vector<std::string>& Files() const { return files_; }
    // The distinct folders of the files, each up to and including its last "/", sorted.
    const std::vector<std::string>& Folders() const { return folders_; }
    // Where the loaded photographs go on their discs.
    const DiscLayout::DiscPaths& DiscPaths() const { return discPaths_; }
    std::uint64_t TotalBytes() const { return totalBytes_; }
    // The size read at Load; 0 for a file that is not part of the backup.
    std::uint64_t SizeOf(const std::string& file) const;

    // The CD, DVD and Blu-ray counts of the total, with the photo index's allowance when `withIndex` and
    // `reservedPerDisc` bytes of each disc kept for what goes on every disc beside the photographs, and the
    // requirement text. With `recoveryPercent`, each disc also keeps the room its recovery data takes (DataRoom).
    void ComputeRequirements(bool withIndex, std::uint64_t reservedPerDisc = 0, unsigned recoveryPercent = 0);
    // Of a medium of `mediumBytes`, what the file system may take when `recoveryPercent` of recovery data follows
    // it (all of it for 0).
    static double DataRoom(double mediumBytes, unsigned recoveryPercent);
    int CdCount() const { return cdCount_; }
    int DvdCount() const { return dvdCount_; }
    int BluRayCount() const { return bluRayCount_; }
    // The count of discs of `kind` (DVDs for Unknown).
    int CountOf(MediumKind kind) const;
    // "You will need 1 CD or 1 DVD." and the like; for a writer of Blu-ray discs "You will need 12 DVDs or 2
    // Blu-ray discs.".
    std::string RequirementText(bool bluRayWriter = false) const;
    // Replaces "[CDREQUIREMENT]", "[DVDREQUIREMENTS]" and "[BDREQUIREMENTS]" in a message with the counts.
    std::string ReplaceRequirements(std::string text) const;

    // Plans the set onto media of `kind` with `usableBytes` of usable space each. Afterwards the count of that
    // kind (CountOf(kind)) is the number of discs planned.
    void PlanDiscs(double usableBytes, MediumKind kind);
    int PlannedDiscs() const { return static_cast<int>(discEntries_.size()); }
    // Every photograph with its disc (from 0) and its place on the disc, in the order of placement.
    const std::vector<PlannedPhoto>& Plan() const { return plan_; }
    // The bytes planned onto `disc` (0 for a disc that is not planned).
    std::uint64_t PlannedBytes(int disc) const;
    // What `disc` is planned to hold, in words: "1,234 photographs, from the folder Photos/2019/Beach to
    // Photos/2020/Spring" ("1 photograph, in the folder Photos"); "" for a disc that is not planned.
    std::string DiscContents(int disc) const;

    // Selects disc `disc`: its photographs.
    void SelectDisc(int disc);
    // The photographs of `disc`, as DiscPhotos gives them once it is selected (none for a disc not planned).
    std::vector<PlannedPhoto> PhotosOf(int disc) const;
    // The photographs of the selected disc, in the byte order of their paths on the computer.
    const std::vector<PlannedPhoto>& DiscPhotos() const { return discPhotos_; }
    // The paths on the computer of `photos`, in order.
    static std::vector<std::string> SourcesOf(const std::vector<PlannedPhoto>& photos);

    // True when some photograph of the backup is larger than `freeBytes`.
    bool LargestFileCheck(double freeBytes) const;
    // The largest photograph of the backup and its size ("" and 0 when there is none).
    const std::string& LargestFile() const { return largestFile_; }
    std::uint64_t LargestBytes() const { return largestBytes_; }

    // Kept free on each disc while planning: 5% of the usable space.
    static constexpr double kPlanningShare = 0.95;
    // The photo index's allowance on top of one byte per photograph and per folder.
    static constexpr std::uint64_t kIndexAllowance = 157'998;
    static constexpr std::uint64_t kCdBytes = 679'000'000;
    static constexpr std::uint64_t kDvdBytes = 4'690'000'000;
    // A single-layer Blu-ray disc holds 12,219,392 sectors of 2048 bytes (25.0 GB) as a BD-R; a BD-RE formatted
    // with its default spare areas somewhat less: the count is made for 24 GB.
    static constexpr std::uint64_t kBluRayBytes = 24'000'000'000;
    static constexpr const char* kRequirementText = "You will need [CDREQUIREMENT] or [DVDREQUIREMENTS].";
    static constexpr const char* kBluRayRequirementText = "You will need [DVDREQUIREMENTS] or [BDREQUIREMENTS].";

private:
    // Sorts and deduplicates the loaded files, then builds everything Load promises.
    void Index(std::vector<std::pair<std::string, std::uint64_t>> files, const std::string& designatedFolder,
               const std::vector<std::string>& listed);
    void ClearPlan();

    std::vector<std::string> files_;
    std::vector<std::uint64_t> sizes_;
    // Per file: its folder's index in folders_.
    std::vector<std::size_t> folderOf_;
    std::vector<std::string> folders_;
    DiscLayout::DiscPaths discPaths_;
    std::uint64_t totalBytes_ = 0;
    std::uint64_t largestBytes_ = 0;
    std::string largestFile_;

    int cdCount_ = 0;
    int dvdCount_ = 0;
    int bluRayCount_ = 0;

    std::vector<PlannedPhoto> plan_;
    // Per planned disc: the indices of its entries in plan_, in placement order.
    std::vector<std::vector<std::size_t>> discEntries_;
    std::vector<std::uint64_t> discBytes_;

    std::vector<PlannedPhoto> discPhotos_;
};
