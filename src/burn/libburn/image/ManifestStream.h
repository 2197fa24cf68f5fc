#pragma once

#include "burn/libburn/image/DigestBook.h"
#include "burn/libburn/image/SourceFileReport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct iso_stream;

// The contents of the checksum list that closes an image (DiscManifest's format): produced when libisofs reads
// it, which is after every other file, from the digests the files' streams recorded as they were read into the
// image. Its size is known from the start, as a line's length does not depend on its digest. When a file of the
// list has no digest (it was not read whole), the list cannot be made: the read fails and the report says so,
// and the write fails with it.
class ManifestStream {
public:
    struct File {
        // From the disc root, "/" between folders.
        std::string path;
        DigestBook::Key key;
        std::int64_t bytes = 0;
    };

    // A new stream (one reference, the caller's) of the list of `files`, which it puts in the list's order. Null
    // when out of memory.
    static iso_stream* Make(std::vector<File> files, std::shared_ptr<DigestBook> digests,
                            std::shared_ptr<SourceFileReport> report);
    static bool IsManifest(iso_stream* stream);
};
