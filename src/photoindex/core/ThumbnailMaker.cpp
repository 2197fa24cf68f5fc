#include "photoindex/core/ThumbnailMaker.h"

#include "photoindex/core/PhotoLoader.h"

#include <pthread.h>
#include <sched.h>

#include <FreeImage.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// A bitmap the JPEG writer takes: 24-bit colour or 8-bit grey or palette. Transparent pictures are laid on white.
Bitmap ForJpeg(Bitmap bitmap) {
    const unsigned bpp = FreeImage_GetBPP(bitmap.get());
    if (FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP && (bpp == 24 || bpp == 8))
        return bitmap;
    if (FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP && bpp == 32 && FreeImage_IsTransparent(bitmap.get())) {
        RGBQUAD white = {255, 255, 255, 0};
        return Bitmap(FreeImage_Composite(bitmap.get(), FALSE, &white, nullptr));
    }
    return Bitmap(FreeImage_ConvertTo24Bits(bitmap.get()));
}

std::string SystemError(int error) {
    return std::error_code(error, std::generic_category()).message();
}

std::string Pixels(unsigned width, unsigned height) {
    return std::to_string(width) + " \u00D7 " + std::to_string(height) + " pixels";
}

// Why `loaded` is no picture, in a sentence that names `photo`.
std::string Refused(const std::string& photo, const PhotoLoader::LoadedPhoto& loaded) {
    switch (loaded.Why()) {
    case PhotoLoader::Refusal::kCannotOpen:
        return "The photograph " + photo + " could not be opened: " + loaded.SystemError() + ".";
    case PhotoLoader::Refusal::kTooLarge:
        return "The photograph " + photo + " is too large for a thumbnail (" + Pixels(loaded.Width(), loaded.Height()) +
               ").";
    case PhotoLoader::Refusal::kNotAPicture:
    case PhotoLoader::Refusal::kNone:
        break;
    }
    return "The photograph " + photo + " could not be read as a picture.";
}

// Writes `bitmap` as a JPEG of quality 100 to `path`; "" when it was written, else why not.
std::string SaveJpeg(FIBITMAP* bitmap, const std::string& path) {
    FIMEMORY* memory = FreeImage_OpenMemory();
    if (!memory)
        return "out of memory";
    std::string error;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory, 100) || !FreeImage_AcquireMemory(memory, &data, &size)) {
        error = "the picture could not be encoded as JPEG";
    } else if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        errno = 0;
        bool failed = std::fwrite(data, 1, size, file) != size;
        int failure = errno;
        if (std::fclose(file) != 0 && !failed) {
            failed = true;
            failure = errno;
        }
        if (failed) {
            error = SystemError(failure != 0 ? failure : EIO);
            std::remove(path.c_str());
        }
    } else {
        error = SystemError(errno);
    }
    FreeImage_CloseMemory(memory);
    return error;
}

// Makes photograph `index`'s thumbnail and records it in `set`; says in `problem` why there is none.
void MakeOne(const std::string& photo, std::size_t index, const std::string& thumbsFolder, ThumbnailSet& set,
             std::string& problem) {
    PhotoLoader::LoadedPhoto loaded = PhotoLoader::Load(photo, ThumbnailMaker::kSide);
    if (!loaded) {
        problem = Refused(photo, loaded);
        return;
    }
    set.widths[index] = loaded.Width();
    set.heights[index] = loaded.Height();

    unsigned width = 0;
    unsigned height = 0;
    ThumbnailMaker::ThumbnailSize(loaded.Width(), loaded.Height(), width, height);
    if (width == 0 || height == 0) {
        problem = "The photograph " + photo + " is too long and thin for a thumbnail (" +
                  Pixels(loaded.Width(), loaded.Height()) + ").";
        return;
    }
    Bitmap thumb(FreeImage_Rescale(loaded.Bitmap(), int(width), int(height), FILTER_BOX));
    loaded.Reset();
    if (thumb)
        thumb = ForJpeg(std::move(thumb));
    if (!thumb) {
        problem = "The thumbnail of the photograph " + photo + " could not be made (out of memory).";
        return;
    }
    // The photograph's EXIF would turn the upright thumbnail a second time in a viewer; its comments hold the
    // reduced decode's notes. Neither belongs in a thumbnail.
    for (FREE_IMAGE_MDMODEL model : {FIMD_EXIF_RAW, FIMD_COMMENTS, FIMD_XMP, FIMD_IPTC})
        FreeImage_SetMetadata(model, thumb.get(), nullptr, nullptr);
    const std::string name = std::to_string(index) + ".jpg";
    const std::string path = thumbsFolder + "/" + name;
    if (const std::string error = SaveJpeg(thumb.get(), path); !error.empty()) {
        problem = "The thumbnail of the photograph " + photo + " could not be saved as " + path + ": " + error + ".";
        return;
    }
    set.names[index] = name;
}

} // namespace

void ThumbnailMaker::ThumbnailSize(unsigned width, unsigned height, unsigned& thumbWidth, unsigned& thumbHeight) {
    thumbWidth = thumbHeight = 0;
    if (width == 0 || height == 0)
        return;
    const double scale = std::min(double(kSide) / width, double(kSide) / height);
    thumbWidth = unsigned(width * scale);
    thumbHeight = unsigned(height * scale);
}

ThumbnailSet ThumbnailMaker::Make(const std::vector<std::string>& photos, const std::string& thumbsFolder,
                                  std::stop_token stop, TaskProgress& progress, int threads, Priority priority) {
    const std::size_t count = photos.size();
    ThumbnailSet set;
    set.names.assign(count, std::string());
    set.widths.assign(count, 0);
    set.heights.assign(count, 0);
    progress.SetDone(0);
    progress.SetTotal(std::int64_t(count));
    if (count == 0)
        return set;

    std::error_code ignored; // a folder that cannot be made shows as missing thumbnails
    std::filesystem::create_directories(thumbsFolder, ignored);

    // Each worker takes the next photograph not yet taken; every photograph writes only its own entries of `set`
    // and of `problems`.
    std::vector<std::string> problems(count);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        if (priority == Priority::IdleTime) {
            // Only what the computer's other work leaves: the write beside it keeps its pace.
            sched_param param{};
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
        }
        while (!stop.stop_requested()) {
            const std::size_t index = next.fetch_add(1);
            if (index >= count)
                return;
            MakeOne(photos[index], index, thumbsFolder, set, problems[index]);
            progress.Advance();
        }
    };
    const std::size_t workers = std::clamp<std::size_t>(std::size_t(std::max(threads, 1)), 1, count);
    {
        std::vector<std::jthread> pool;
        pool.reserve(workers);
        for (std::size_t i = 0; i < workers; ++i)
            pool.emplace_back(work);
    }
    for (std::string& problem : problems)
        if (!problem.empty())
            set.problems.push_back(std::move(problem));
    return set;
}
