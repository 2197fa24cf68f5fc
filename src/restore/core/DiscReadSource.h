#pragma once

#include "discread/DiscFileTable.h"
#include "discread/RetryingBlockSource.h"
#include "restore/core/RestoreSource.h"

#include <map>
#include <string>
#include <vector>

class DiscBlockSource;

// The disc readers a restore reads through (RestoreSource): a disc through its blocks (an image file, or the medium
// in a drive that the caller opened), and a disc mounted as a folder (or a disc's files copied into one). Both give
// the disc's files with the SHA-256 its checksum list (SHA256SUMS) holds and their modification times, and read a
// file a block at a time: a block that cannot be read is tried again as RetryPolicy says, then handed on as zeros
// and named in the result's unreadable ranges; a disc that went away (the image file deleted, no medium in the
// drive, the folder gone) ends the read with DiscGone.
namespace Restore {

// A disc through its blocks: its label is the volume descriptor's, its files the Rock Ridge tree's (DiscFileTable).
// libisofs must be started while it lives; the block source must outlive it.
class DiscReadSource : public RestoreSource {
public:
    explicit DiscReadSource(DiscBlockSource& blocks, RetryPolicy policy = {});

    // Reads the file system and the checksum list; false with the reason in plain words, naming the disc, when
    // the disc holds no readable file system. A checksum list that cannot be read leaves the SHA-256s "".
    bool Open(std::string& error);

    std::string Label() const override { return label_; }
    std::vector<DiscFile> Files() override { return files_; }
    ReadResult Read(const std::string& path, FileSink& sink, std::stop_token stop) override;

    // The blocks given up so far.
    std::vector<BlockRange> UnreadableBlocks() const { return retrying_.Unreadable(); }

private:
    DiscBlockSource& blocks_;
    RetryingBlockSource retrying_;
    DiscFileTable table_;
    std::string label_;
    std::vector<DiscFile> files_;
};

// A disc's files in a folder: its label is the volume id of the disc mounted there when the folder is its mount
// point and the disc can be read, else the folder's name when that is a label Orvanel gives (ParseLabel).
class DiscFolderSource : public RestoreSource {
public:
    explicit DiscFolderSource(std::string folder, RetryPolicy policy = {});

    // Lists the folder and reads its checksum list; false with the reason, naming the folder, when it cannot be
    // listed.
    bool Open(std::string& error);

    std::string Label() const override { return label_; }
    std::vector<DiscFile> Files() override { return files_; }
    ReadResult Read(const std::string& path, FileSink& sink, std::stop_token stop) override;

private:
    std::string folder_;
    RetryPolicy policy_;
    std::string label_;
    std::vector<DiscFile> files_;
};

// The SHA-256 of each path a checksum list (its text) names; paths it cannot parse are left out.
std::map<std::string, std::string> ListedDigests(const std::string& listText);

} // namespace Restore
