#pragma once

// libisofs's stream, for the streams of Orvanel's own that the image reads through (a photo watched and hashed,
// the checksum list). libisofs shows the stream's layout to C only (a member is named `class`); this is the same
// layout. libisofs frees the struct itself with free() once its last reference goes, so streams are made with
// malloc(). Included by the translation units that make such streams, instead of libisofs's header.
#include <stdint.h>
#define LIBISOFS_WITHOUT_LIBBURN 1

#include <libisofs/libisofs.h>

struct iso_stream {
    IsoStreamIface* iface;
    int refcount;
    void* data;
};
