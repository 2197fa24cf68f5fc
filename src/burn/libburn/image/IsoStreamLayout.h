#pragma once

// libisofs's stream, for the streams of Orvanel's own that the image reads through (a photo watched and hashed,
// the checksum list). libisofs shows the stream's layout to C only (a member is named `class`); this is the same
// layout. libisofs frees the struct itself with free() once its last reference goes, so streams are made with
// malloc(). Included by the translation units that make such streams, instead of libisofs's header.
#include <stdint.h>
#define LIBISOFS_WITHOUT_LIBBURN 1

#include <libisofs/libisofs.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

struct iso_stream {
    IsoStreamIface* iface;
    int refcount;
    void* data;
};

// A new stream of Orvanel's own (one reference, the caller's) through `iface`, whose Free deletes `data`. Null when
// out of memory, `data` then deleted (a null `data` is out of memory too).
template <typename Data> iso_stream* NewIsoStream(IsoStreamIface* iface, Data* data) {
    if (!data)
        return nullptr;
    auto* stream = static_cast<iso_stream*>(std::malloc(sizeof(iso_stream)));
    if (!stream) {
        delete data;
        return nullptr;
    }
    stream->iface = iface;
    stream->refcount = 1;
    stream->data = data;
    return stream;
}

// A stream's read of a text it made: what is left of `text` from `position` on, at most `count` bytes, into
// `buffer`; the bytes given.
inline int ReadText(const std::string& text, std::size_t& position, void* buffer, std::size_t count) {
    const std::size_t take = std::min(text.size() - position, count);
    std::memcpy(buffer, text.data() + position, take);
    position += take;
    return static_cast<int>(take);
}
