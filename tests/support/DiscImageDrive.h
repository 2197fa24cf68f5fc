#pragma once

#include "burn/BurnEvents.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

// Writes everything in `tree` (recursively) onto an image through the recording layer's disc-image drive, dated
// 1 February 2025, with the volume label `label` ("" for the drive's own) and `recoveryPercent` of recovery data;
// the image's path in `imageFolder`, or "" when it could not be written (the test then has failed).
inline std::string WriteDiscImage(const std::string& tree, const std::string& imageFolder,
                                  const std::string& label = "", unsigned recoveryPercent = 0) {
    const FixedClock clock{{1, 2, 2025}};
    DiscImageSettings settings;
    settings.folder = imageFolder;
    settings.clock = &clock;
    auto library = std::make_unique<LibburnRecordingLibrary>(settings);
    if (library->Initialize() != RecordingLibrary::kInitialized ||
        library->SetDevice(RecordingLibrary::kDiscImageAddress) != RecordingLibrary::kOk) {
        ADD_FAILURE() << "the disc-image drive could not be opened";
        return "";
    }
    BurnEvents events(*library);
    EXPECT_EQ(library->CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk);
    if (!label.empty() || recoveryPercent > 0) {
        ProjectOptions options;
        EXPECT_EQ(library->GetOptions(options), RecordingLibrary::kOk);
        if (!label.empty())
            options.label = label;
        options.recoveryPercent = recoveryPercent;
        EXPECT_EQ(library->SetOptions(options), RecordingLibrary::kOk);
    }
    AddDirParams params;
    params.sourceFolder = tree;
    params.recurse = true;
    EXPECT_EQ(library->AddDir(params), RecordingLibrary::kOk);
    if (library->Burn() != RecordingLibrary::kOk || events.WaitForEnd() != "") {
        ADD_FAILURE() << "the image of " << tree << " could not be written";
        return "";
    }
    return library->LastImagePath();
}

// Writes `files` (path from the disc root -> contents) into `temp`'s folder "tree" and onto an image as
// WriteDiscImage does (with `recoveryPercent` of recovery data), and keeps the image as `temp`'s "good.iso", whose path
// it answers ("" when it failed).
inline std::string WriteGoodImage(const TempDir& temp, const std::map<std::string, std::string>& files,
                                  const std::string& label = "", unsigned recoveryPercent = 0) {
    for (const auto& [path, contents] : files)
        temp.Write("tree/" + path, contents);
    const std::string written = WriteDiscImage(temp / "tree", temp / "Disc Images", label, recoveryPercent);
    if (written.empty())
        return "";
    const std::string image = temp / "good.iso";
    std::filesystem::copy_file(written, image);
    return image;
}
