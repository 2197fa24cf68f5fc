#pragma once

#include "burn/core/RecordingLibrary.h"
#include "burn/libburn/image/ImageSource.h"
#include "burn/libburn/drive/LibburnDrive.h"
#include "burn/libburn/drive/ReservedImageFile.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace burn {
struct burn_disc;
struct burn_session;
struct burn_track;
struct burn_write_opts;
} // namespace burn

class DiscImageDrive;

// One write of an image: to the medium of an optical writer, or to a new file of the disc-image drive. It is set
// up by the recording layer's caller (Open..., then Prepare) and run on the layer's own thread. Whatever it holds
// (the drive, libburn's disc description, the image producer) goes when it ends, the drive first. An image is
// written under an unfinished name ("<name>.iso.part") and, once flushed to the disk, only when the write
// succeeded, named "<name>.iso.unchecked" until its check passes; otherwise the unfinished file goes too.
class WriteJob {
public:
    using Progress = std::function<void(const ProcessInfo&)>;
    using Finalize = std::function<void()>;

    explicit WriteJob(std::unique_ptr<ImageSource> source);
    ~WriteJob();
    WriteJob(const WriteJob&) = delete;
    WriteJob& operator=(const WriteJob&) = delete;

    // Grabs the writer at `address`: kNoDisc without a disc, kMediumNotWritable when it already holds data.
    int OpenDisc(const std::string& address, std::string& detail);
    // Reserves the next image file of `drive` and grabs it.
    int OpenImage(const DiscImageDrive& drive, const std::string& name, std::string& detail);
    // Describes the write to libburn: kWriteNotStarted when the drive cannot write it, kImageTooLarge when the
    // disc is too small. `speed` in kB/s, 0 = as fast as the drive goes.
    int Prepare(const ProjectOptions& options, int speed, std::string& detail);

    // Writes until done, failed or cancelled (through `cancel`); reports progress, then finalize when the data
    // is all written. Returns "" or the error text for the burn-done event; ImagePath then names the kept file,
    // under its unchecked name.
    std::string Run(const std::atomic<bool>& cancel, const Progress& progress, const Finalize& finalize);
    const std::string& ImagePath() const { return keptImage_; }

private:
    // Lets go of everything, the drive first; an image file not committed goes too.
    void Release();

    std::unique_ptr<ImageSource> source_;
    std::int64_t bytes_ = 0;
    LibburnDrive drive_;
    ReservedImageFile image_;
    std::string keptImage_;
    std::string imageFolder_;
    bool testWrite_ = false;
    burn::burn_disc* disc_ = nullptr;
    burn::burn_session* session_ = nullptr;
    burn::burn_track* track_ = nullptr;
    burn::burn_write_opts* opts_ = nullptr;
};
