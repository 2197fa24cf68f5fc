#pragma once

#include "discread/DiscBlockSource.h"
#include "discread/ImageFileBlockSource.h"
#include "recovery/RecoveryRepair.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// A damaged disc made whole, as far as its recovery data allows, to be read like any disc: RecoveryRepair reads
// the disc once into an image file, and this reads that image. A sector of the file system that could not be
// rebuilt reads as a sector that cannot be read (the read stops before it, as a drive's does), so that a reader
// names the files it damages as it would on the disc itself.
//
//     RepairReport report;
//     std::unique_ptr<RepairedDisc> repaired = RepairedDisc::Repair(disc, blocks, "/tmp/x.iso", report);
//     DiscBlockSource& source = repaired ? *repaired : disc; // no recovery data: the disc as it is
//
// The image file is removed when the RepairedDisc goes, unless Keep() was called.
class RepairedDisc : public DiscBlockSource {
public:
    // Repairs `disc` (`blocks` its size in sectors where known) into `imagePath`. Null, with the reason in
    // `report.error`, when the disc carries no recovery data or the image could not be written; the image file is
    // removed then.
    static std::unique_ptr<RepairedDisc> Repair(DiscBlockSource& disc, std::optional<std::uint64_t> blocks,
                                                const std::string& imagePath, RepairReport& report,
                                                RecoveryRepair::Progress progress = {},
                                                std::function<bool()> stopped = {});
    ~RepairedDisc() override;

    std::uint32_t Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) override;
    // The disc's name: what was repaired is still that disc.
    std::string Name() const override { return name_; }
    bool Present() const override { return image_.Present(); }

    const RepairReport& Report() const { return report_; }
    // Whether `block` of the file system was rebuilt from the recovery data, or could not be.
    bool Repaired(std::uint64_t block) const;
    bool Lost(std::uint64_t block) const;
    // Leaves the image file in place when this goes.
    void Keep() { keep_ = true; }

private:
    RepairedDisc(std::string name, const std::string& imagePath, RepairReport report);

    std::string name_;
    std::string path_;
    ImageFileBlockSource image_;
    RepairReport report_;
    bool keep_ = false;
};
