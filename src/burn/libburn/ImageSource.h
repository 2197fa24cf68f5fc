#pragma once

#include <cstdint>

struct burn_source;

// The byte stream of a laid-out image (one reference to libisofs's producer), and its exact size. Dropping it ends
// the producer when it still runs.
class ImageSource {
public:
    ImageSource(burn_source* source, std::int64_t bytes) : source_(source), bytes_(bytes) {}
    ~ImageSource();
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    burn_source* Get() const { return source_; }
    std::int64_t Bytes() const { return bytes_; }
    // The producer stopped with an error: a file could not be read while the image was being written.
    bool ProducerFailed() const;
    // The producer still makes the image (it has neither ended nor failed).
    bool ProducerActive() const;

private:
    burn_source* source_;
    std::int64_t bytes_;
};
