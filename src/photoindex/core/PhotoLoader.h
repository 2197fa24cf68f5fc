#pragma once

#include <cstdint>
#include <string>
#include <utility>

struct FIBITMAP;

// How a photograph file is opened as an image, for the thumbnails of the photo index and the cover montages.
//
// The format is told by the file itself: its signature first, then its own extension (never the folders it lies
// in). JPEG, PNG, BMP, TIFF and GIF are opened; anything else is not. A BMP with a later header than the image
// library reads (version 4 or 5, as ImageMagick writes them) is read through an older header (BmpHeader). A JPEG's
// EXIF orientation is applied, so the bitmap and the reported size are those of the upright photograph. A picture
// that would decode to more than kMaxPixels pixels, by what its header claims, is refused before any pixel is
// decoded. A damaged or cut-off file gives no bitmap or the part of the picture that could be read; it never stops
// the caller. A photograph that gives no bitmap says why (LoadedPhoto::Why).
class PhotoLoader {
public:
    // The most pixels one load decodes (up to 400 MB of bitmap). A reduced JPEG decode counts the pixels of the
    // reduced picture, so the thumbnail of a photograph from a 108-megapixel camera is still made.
    static constexpr std::uint64_t kMaxPixels = 100'000'000;

    // Why a photograph gave no bitmap.
    enum class Refusal {
        kNone,        // it loaded
        kCannotOpen,  // the file could not be opened (SystemError says why)
        kNotAPicture, // not a picture of a format that is opened, or too damaged to read
        kTooLarge,    // its header claims more than kMaxPixels pixels (Width and Height are what it claims)
    };

    // A loaded photograph: owns its bitmap and frees it at the end.
    class LoadedPhoto {
    public:
        LoadedPhoto() = default;
        LoadedPhoto(FIBITMAP* bitmap, unsigned width, unsigned height) noexcept
            : bitmap_(bitmap), width_(width), height_(height) {}
        // A photograph that gave no bitmap, and why.
        static LoadedPhoto Refused(Refusal why, std::string systemError = {}, unsigned width = 0, unsigned height = 0) {
            LoadedPhoto refused;
            refused.why_ = why;
            refused.systemError_ = std::move(systemError);
            refused.width_ = width;
            refused.height_ = height;
            return refused;
        }
        ~LoadedPhoto();
        LoadedPhoto(LoadedPhoto&& other) noexcept;
        LoadedPhoto& operator=(LoadedPhoto&& other) noexcept;
        LoadedPhoto(const LoadedPhoto&) = delete;
        LoadedPhoto& operator=(const LoadedPhoto&) = delete;

        explicit operator bool() const noexcept { return bitmap_ != nullptr; }
        // The decoded picture, upright; smaller than the photograph when a reduced decode was asked for.
        FIBITMAP* Bitmap() const noexcept { return bitmap_; }
        // The photograph's own size, upright, whatever size it was decoded at; for one refused as too large the size
        // its header claims; else 0 when nothing was loaded.
        unsigned Width() const noexcept { return width_; }
        unsigned Height() const noexcept { return height_; }
        // Frees the bitmap now (the size stays).
        void Reset() noexcept;
        // Why nothing was loaded (kNone when it was, also after Reset).
        Refusal Why() const noexcept { return why_; }
        // For kCannotOpen: the system's words for it ("No such file or directory").
        const std::string& SystemError() const noexcept { return systemError_; }

    private:
        FIBITMAP* bitmap_ = nullptr;
        unsigned width_ = 0;
        unsigned height_ = 0;
        Refusal why_ = Refusal::kNone;
        std::string systemError_;
    };

    // Opens the photograph at `path`. With `wantedLongSide` > 0 the picture may come back smaller, as long as its
    // longer side is at least `wantedLongSide` (JPEGs are decoded at 1/2, 1/4 or 1/8 of their size, which is much
    // faster); other formats come back whole.
    static LoadedPhoto Load(const std::string& path, int wantedLongSide = 0);
};
