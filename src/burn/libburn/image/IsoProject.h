#pragma once

#include "burn/core/RecordingLibrary.h"
#include "burn/libburn/image/DigestBook.h"
#include "burn/libburn/image/SourceFileReport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The byte stream of an image, shared by the ISO 9660 and the drive libraries (declared by both with one layout),
// and the ISO library's image and folder.
struct burn_source;
struct Iso_Image;
struct Iso_Dir;
struct Iso_Node;
struct iso_stream;

// A data disc project: the tree of folders and files of an ISO 9660 image, whose files stay where they are on the
// computer and are read only while the image is written. Needs the ISO library started (the recording layer
// does that) and is used from one thread at a time.
//
// The image is ISO 9660 level 3 (files over 4 GiB work), with Rock Ridge and Joliet as the options say; Joliet
// takes long names and long paths, so Windows sees every file. Files and folders are read-only for everybody on
// the disc and keep their modification times, in the Joliet tree too.
//
// Every image closes with a checksum list at its root ("SHA256SUMS", DiscManifest's format) of every other file on
// it, its digests taken from the bytes written; and it records libisofs's MD5 checksums of the session and of
// each file, which standard tools check. With recovery data (ProjectOptions::recoveryPercent), the image's stream
// carries it after the file system (RecoverySource), and RECOVERY.TXT at the root says what it is.
class IsoProject {
public:
    IsoProject();
    ~IsoProject();
    IsoProject(const IsoProject&) = delete;
    IsoProject& operator=(const IsoProject&) = delete;

    // False when the image could not be made (out of memory); every call then fails.
    bool Valid() const { return image_ != nullptr; }

    const ProjectOptions& Options() const { return options_; }
    void SetOptions(const ProjectOptions& options);

    // RecordingLibrary's project calls, with its result codes.
    int Clear();
    int CreateDir(const std::string& name, const std::string& parentPath);
    int AddFile(const AddFileParams& params);
    int AddDir(const AddDirParams& params);
    // What the last AddDir left out (kSomeFilesLeftOut), each path with the reason: "<path> (<reason>), ...".
    std::string LeftOutText() const;

    // Lays the image out and starts producing it: `source` streams the image (one reference, the caller's),
    // recovery data included, `producer` is libisofs's producer inside it (the same without recovery data),
    // `bytes` is the exact size of it all. On failure `error` holds the ISO library's reason.
    int CreateSource(burn_source*& source, burn_source*& producer, std::int64_t& bytes, std::string& error);
    // Changes with every change of the tree or the options, so that a laid-out image can be known to be current.
    std::uint64_t Generation() const { return generation_; }
    // What went wrong with the files on the computer while the image of the last CreateSource was produced.
    const std::shared_ptr<SourceFileReport>& Report() const { return report_; }

private:
    using FolderId = std::pair<std::uint64_t, std::uint64_t>;

    int FindOrMakeDir(const std::vector<std::string>& components, Iso_Dir*& dir);
    int AddFolderContents(const std::string& folder, Iso_Dir* dir, const AddDirParams& params,
                          std::vector<FolderId>& ancestors);

    int Watch(Iso_Node* node, const std::string& path);
    // Puts the checksum list of the files the tree holds now at the root, in place of an earlier one.
    int AddManifest(std::string& error);
    // Takes an earlier checksum list out; kNameInUse when the root holds a file of its name that is not one.
    int RemoveManifest(std::string& error);
    // Takes an earlier file of Orvanel's own (whose stream `ours` knows) named `name` out of the root; kNameInUse
    // when the root holds another file of that name.
    int RemoveOwnFile(const char* name, bool (*ours)(iso_stream*), std::string& error);
    // Puts a file of Orvanel's own at the root, read-only, of now, written in the order of `sortWeight`; the tree
    // takes `stream` (null: out of memory).
    int AddOwnFile(const char* name, iso_stream* stream, int sortWeight, std::string& error);
    // Puts RECOVERY.TXT at the root (in place of an earlier one), or takes it out; kNameInUse when the root holds
    // another file of its name.
    int AddRecoveryText(iso_stream*& text, std::string& error);
    int RemoveRecoveryText(std::string& error);

    Iso_Image* image_ = nullptr;
    const std::shared_ptr<SourceFileReport> report_ = std::make_shared<SourceFileReport>();
    const std::shared_ptr<DigestBook> digests_ = std::make_shared<DigestBook>();
    ProjectOptions options_;
    std::uint64_t generation_ = 0;
    std::vector<std::string> leftOut_;
};
