#pragma once

#include "burn/libburn/image/DigestBook.h"
#include "recovery/RecoveryLayout.h"

#include <cstdint>
#include <memory>

struct iso_stream;

// The contents of RECOVERY.TXT (RecoveryText) as libisofs reads them into the image. The file is in the tree before
// the image is laid out, and its size is known then (every text has the same), but its figures follow from the
// layout: they are given once libisofs has laid the image out (SetLayout), which is before the image producer
// reaches the file; should it get there first, it waits. Its digest goes into the digest book at once, for the
// checksum list.
class RecoveryTextStream {
public:
    // A new stream (one reference, the caller's). Null when out of memory.
    static iso_stream* Make(std::shared_ptr<DigestBook> digests);
    static bool IsRecoveryText(iso_stream* stream);
    static DigestBook::Key KeyOf(iso_stream* stream);
    static std::int64_t Bytes();

    // The figures of the image being produced: the text is complete.
    static void SetLayout(iso_stream* stream, const RecoveryLayout& layout);
    // No figures will come (the image could not be laid out): a read fails.
    static void Abandon(iso_stream* stream);
};
