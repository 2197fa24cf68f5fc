#pragma once

#include "burn/libburn/image/SourceFileReport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

struct burn_source;

// The byte stream of a laid-out image (one reference to it), and its exact size: libisofs's producer itself, or
// the stream that adds the recovery data after what the producer makes (RecoverySource). Dropping it ends the
// producer when it still runs.
class ImageSource {
public:
    // `producer` is libisofs's stream, `source` the one to write (the same, or the one over it that holds it).
    ImageSource(burn_source* source, burn_source* producer, std::int64_t bytes,
                std::shared_ptr<SourceFileReport> report)
        : source_(source), producer_(producer), bytes_(bytes), report_(std::move(report)) {}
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
    // Why the recovery data could not be made, in plain words; "" when it could, or the image has none.
    std::string RecoveryError() const;

private:
    burn_source* source_;
    burn_source* producer_;
    std::int64_t bytes_;
    std::shared_ptr<SourceFileReport> report_;
};
