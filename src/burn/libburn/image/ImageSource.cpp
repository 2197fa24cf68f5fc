/*
 * Reads the producer's state from libisofs's ring buffer status, and on destruction drops this
 * reference to the stream to write.
 */
#include "burn/libburn/image/ImageSource.h"

#include "burn/libburn/image/RecoverySource.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <libburn/libburn.h>

ImageSource::~ImageSource() {
    if (!source_)
        return;
    size_t size = 0;
    size_t freeBytes = 0;
    auto* stream = reinterpret_cast<burn::burn_source*>(source_);
    // Cancels before freeing so that a producer still running is told to stop; status values of 4
    // and above skip the cancel.
    if (iso_ring_buffer_get_status(producer_, &size, &freeBytes) < 4 && stream->cancel)
        stream->cancel(stream);
    burn::burn_source_free(stream);
}

bool ImageSource::ProducerFailed() const {
    size_t size = 0;
    size_t freeBytes = 0;
    const int state = iso_ring_buffer_get_status(producer_, &size, &freeBytes);
    return state == 3 || state == 7;
}

bool ImageSource::ProducerActive() const {
    size_t size = 0;
    size_t freeBytes = 0;
    return iso_ring_buffer_get_status(producer_, &size, &freeBytes) == 1;
}

std::string ImageSource::RecoveryError() const {
    // The source differs from the producer only when it is a RecoverySource, so only then is there
    // an error to ask for.
    return source_ != producer_ ? RecoverySource::Error(source_) : std::string();
}
