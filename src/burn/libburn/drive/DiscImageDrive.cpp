/*
 * Implements the image-file drive from its settings alone. The medium it reports takes its type
 * and capacity from the settings, and Reserve checks the size and the folder's free space before
 * it claims a named or numbered unfinished file.
 */
#include "burn/libburn/drive/DiscImageDrive.h"

#include "burn/libburn/drive/MediumProfile.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

std::string DiscImageDrive::Text() const {
    return "Disc image file (" + settings_.MediumType() + ")";
}

MediumInfo DiscImageDrive::Medium() const {
    return {settings_.MediumType(), false, static_cast<double>(settings_.Capacity())};
}

bool DiscImageDrive::Rewritable() const {
    return settings_.Rewritable();
}

int DiscImageDrive::Reserve(std::int64_t bytes, ReservedImageFile& file, std::string& detail,
                            const std::string& name) const {
    const std::uint64_t capacity = settings_.Capacity();
    // The capacity is checked first, so an image that is too large is refused before the folder is
    // created.
    if (static_cast<std::uint64_t>(bytes) > capacity) {
        detail = "the image needs " + std::to_string(bytes) + " bytes, the " + settings_.MediumType() +
                 " medium holds " + std::to_string(capacity);
        return RecordingLibrary::kImageTooLarge;
    }
    const std::string& folder = settings_.folder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        detail = folder + ": " + ec.message();
        return RecordingLibrary::kImageFileFailed;
    }
    struct statvfs volume {};
    // If statvfs fails, the space check is skipped rather than failing. The free space is f_bavail
    // blocks of f_frsize bytes each.
    if (statvfs(folder.c_str(), &volume) == 0 &&
        static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize < static_cast<std::uint64_t>(bytes)) {
        detail = folder;
        return RecordingLibrary::kNoSpaceForImage;
    }
    // The lowest number whose image is neither written nor being written.
    for (int number = 1;; ++number) {
        // With name "a", number 1 tries folder/a.iso and number 2 tries folder/a (2).iso. With no
        // name, the settings build the path.
        const std::string path = name.empty() ? settings_.ImagePath(number)
                                 : number == 1 ? folder + "/" + name + ".iso"
                                               : folder + "/" + name + " (" + std::to_string(number) + ").iso";
        int error = 0;
        if (file.Create(path, error))
            return RecordingLibrary::kOk;
        // A failure with error 0 tries the next number. A real error, or reaching a million tries,
        // stops, and EEXIST is reported when no errno came back.
        if (error != 0 || number == 1'000'000) {
            detail = path + ReservedImageFile::kUnfinishedSuffix + ": " + std::strerror(error != 0 ? error : EEXIST);
            return RecordingLibrary::kImageFileFailed;
        }
    }
}

void DiscImageDrive::RemoveAbandonedImages() const {
    ReservedImageFile::RemoveAbandoned(settings_.folder);
}
