#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DiscBlockSource;
struct Iso_File;

// Where a part of a file's data lies on a disc, in bytes from the disc's start.
struct DiscExtent {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
};

// One file of a disc's file system (its Rock Ridge tree, with ISO 9660 names where a disc has none).
struct DiscFile {
    // From the disc root, without a leading "/", "/" between folders: "Photos/2024/a.jpg". Raw bytes.
    std::string path;
    std::uint64_t size = 0;
    // Where its data lies, in the order of the file's bytes (one extent, or several for a file over 4 GiB); empty
    // when libisofs reads the file through a filter.
    std::vector<DiscExtent> extents;
    // Its data lies on the disc as it is and in one piece, from `start` on: it can be read straight off the disc.
    bool direct = false;
    std::uint64_t start = 0;
    // Its modification time, seconds since 1970-01-01 UTC (Rock Ridge's, or the ISO 9660 record's).
    std::int64_t modified = 0;
    // libisofs's node, for reading it through libisofs (ReadFile).
    Iso_File* node = nullptr;
};

// The file table of a disc, read through libisofs from a DiscBlockSource: every file with its path, size, extents
// and modification time, and the session MD5 libisofs (or xorriso's "-md5 on") recorded. libisofs reads the file
// system one block at a time; the table reads ahead from the source in larger pieces.
//
// libisofs must be started while a table lives. The source must outlive the table.
class DiscFileTable {
public:
    explicit DiscFileTable(DiscBlockSource& source);
    ~DiscFileTable();
    DiscFileTable(const DiscFileTable&) = delete;
    DiscFileTable& operator=(const DiscFileTable&) = delete;

    // Reads the file system. False, with the reason in plain words naming the source in `error`, when the disc
    // cannot be read or holds no file system. The MD5 records are read too; when they cannot be (they lie at the
    // end, which a disc cut short loses first), the files are read without them and ChecksumsLost() says so.
    bool Open(std::string& error);

    // Every file, in the order libisofs walks the folders.
    const std::vector<DiscFile>& Files() const { return files_; }
    // The file at `path` (as in DiscFile::path), or null.
    const DiscFile* Find(const std::string& path) const;

    // Reads a whole file through libisofs, handing its bytes to `take`; false with the reason in `error`.
    bool ReadFile(const DiscFile& file, const std::function<void(const char*, std::size_t)>& take,
                  std::string& error);

    // The session's recorded MD5 and the blocks it covers, [start, end); false when the disc records none.
    bool SessionMd5(std::uint32_t& start, std::uint32_t& end, char md5[16]) const;
    // The disc records MD5s, but they could not be read.
    bool ChecksumsLost() const { return checksumsLost_; }
    // The volume label the disc carries (its volume descriptor's volume id, without the padding); "" when none.
    std::string VolumeId() const;
    // The size of the file system in blocks, as its volume descriptor says.
    std::uint32_t Blocks() const;
    // Bytes read from the source for the file system and the files read through libisofs.
    std::uint64_t BytesRead() const;

private:
    struct Imported;
    int Import(int noMd5);
    void ListFiles();

    DiscBlockSource& source_;
    std::unique_ptr<Imported> imported_;
    std::vector<DiscFile> files_;
    bool checksumsLost_ = false;
};
