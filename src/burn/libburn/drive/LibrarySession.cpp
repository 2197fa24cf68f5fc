#include "burn/libburn/drive/LibrarySession.h"

// Order matters: the ISO library's header needs the fixed-width integer types and declares the global
// `struct burn_source`; the drive library's header then declares its own copy inside `namespace burn`.
#include <stdint.h>

#include <libisofs/libisofs.h>

#include <libburn/libburn.h>

#include <mutex>

namespace {

std::mutex gLibraryMutex;
int gLibraryUsers = 0;

// libburn and libisofs take texts as `char*`.
char* Text(const char* text) {
    return const_cast<char*>(text);
}

bool StartLibraries() {
    if (iso_init() < 0)
        return false;
    if (burn::burn_initialize() != 1) {
        iso_finish();
        return false;
    }
    // Messages are queued for the error texts (libburn's down to DEBUG, which tells when a write thread has
    // ended) and never printed.
    burn::burn_msgs_set_severities(Text("DEBUG"), Text("NEVER"), Text("orvanel: "));
    iso_set_msgs_severities(Text("SORRY"), Text("NEVER"), Text("orvanel: "));
    // File names are UTF-8 whatever the locale says; without this, non-ASCII names would lose their Joliet form
    // under the C locale.
    iso_set_local_charset(Text("UTF-8"), 0);
    // A file that cannot be read while the image is written ends the write instead of becoming zeros.
    iso_set_abort_severity(Text("MISHAP"));
    return true;
}

} // namespace

bool LibrarySession::Start() {
    if (started_)
        return true;
    std::lock_guard lock(gLibraryMutex);
    if (gLibraryUsers == 0 && !StartLibraries())
        return false;
    ++gLibraryUsers;
    started_ = true;
    return true;
}

void LibrarySession::Stop() {
    if (!started_)
        return;
    started_ = false;
    std::lock_guard lock(gLibraryMutex);
    if (--gLibraryUsers == 0) {
        burn::burn_finish();
        iso_finish();
    }
}
