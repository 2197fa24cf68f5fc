#pragma once

#include "burn/libburn/image/DigestBook.h"
#include "burn/libburn/image/SourceFileReport.h"

#include <cstdint>
#include <memory>
#include <string>

struct iso_stream;

// The contents of one photo as libisofs reads them into the image: the stream libisofs made for the file on the
// computer, watched. libisofs alone fills a file that shrank while it was read with zeros and cuts one that grew,
// without a word, and names no file when it cannot read one through a stream of ours; this stream fails the read
// instead and notes the file and what happened in the report, so the write fails and says which photo it was.
//
// It also takes the SHA-256 digest of the bytes it hands to libisofs, which are the bytes that go onto the disc,
// and records it in the digest book once the whole file has been read without a fault: a file read once, hashed
// as it is written, so a change on the computer can never give the disc a digest that its contents do not have.
class SourceFileStream {
public:
    // A new stream (one reference, the caller's) reading `inner`, which it takes a reference of its own to.
    // `bytes` is the file's size when it was added: the size the image is laid out with. Null when out of memory.
    static iso_stream* Make(iso_stream* inner, const std::string& path, std::int64_t bytes,
                            std::shared_ptr<SourceFileReport> report, std::shared_ptr<DigestBook> digests);
    // Whether `stream` is one of these, and then the key its digest is recorded under and its laid-out size.
    static bool IsWatched(iso_stream* stream);
    static DigestBook::Key KeyOf(iso_stream* stream);
    static std::int64_t BytesOf(iso_stream* stream);
};
