#pragma once

#include "burn/libburn/image/SourceFileReport.h"

#include <cstdint>
#include <memory>
#include <utility>

struct burn_source;

// The byte stream of a laid-out image (one reference to libisofs's producer), and its exact size. Dropping it ends
// the producer when it still runs.
class ImageSource {
public:
    ImageSource(burn_source* source, std::int64_t bytes, std::shared_ptr<SourceFileReport> report)
        : source_(source), bytes_(bytes), report_(std::move(report)) {}
    ~ImageSource();
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    burn_source* Get() const { return source_; }
    std::int64_t Bytes() const { return bytes_; }
    // The photos that could not be read, or changed, while this image was produced.
    const SourceFileReport& Report() const { return *report_; }
    // The producer stopped with an error: a file could not be read while the image was being written.
    bool ProducerFailed() const;
    // The producer still makes the image (it has neither ended nor failed).
    bool ProducerActive() const;

private:
    burn_source* source_;
    std::int64_t bytes_;
    std::shared_ptr<SourceFileReport> report_;
};
