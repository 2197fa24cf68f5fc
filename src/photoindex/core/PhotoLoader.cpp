#include "photoindex/core/PhotoLoader.h"

#include "photoindex/core/BmpHeader.h"

#include <FreeImage.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace {

// The formats a photograph may come in.
bool IsPhotoFormat(FREE_IMAGE_FORMAT format) {
    return format == FIF_JPEG || format == FIF_PNG || format == FIF_BMP || format == FIF_TIFF || format == FIF_GIF;
}

// The file's own format: its signature, or failing that its extension.
FREE_IMAGE_FORMAT FormatOf(const std::string& path) {
    const FREE_IMAGE_FORMAT bySignature = FreeImage_GetFileType(path.c_str(), 0);
    if (bySignature != FIF_UNKNOWN)
        return bySignature;
    const std::filesystem::path name = std::filesystem::path(path).filename();
    if (!name.has_extension())
        return FIF_UNKNOWN;
    return FreeImage_GetFIFFromFilename(name.c_str());
}

// The largest reduction (1, 2, 4 or 8) the JPEG decoder uses that keeps the longer side at least `wantedLongSide`.
unsigned JpegReduction(unsigned width, unsigned height, int wantedLongSide) {
    if (wantedLongSide <= 0)
        return 1;
    const double scale = double(std::max(width, height)) / double(wantedLongSide);
    return scale >= 8 ? 8 : scale >= 4 ? 4 : scale >= 2 ? 2 : 1;
}

// The size a GIF's header gives its logical screen (the image library cannot read a GIF's header alone).
bool GifScreenSize(const std::string& path, unsigned& width, unsigned& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[10];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return false;
    width = header[6] | (header[7] << 8);
    height = header[8] | (header[9] << 8);
    return true;
}

// Whether the picture the header announces is small enough to decode: kNone when it is, else why not; the size
// the header claims, 0 × 0 when it cannot be read.
PhotoLoader::Refusal CheckSize(const std::string& path, FREE_IMAGE_FORMAT format, int wantedLongSide, unsigned& width,
                               unsigned& height) {
    width = 0;
    height = 0;
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FIBITMAP* header = FreeImage_Load(format, path.c_str(), FIF_LOAD_NOPIXELS);
        if (!header)
            return PhotoLoader::Refusal::kNotAPicture;
        width = FreeImage_GetWidth(header);
        height = FreeImage_GetHeight(header);
        FreeImage_Unload(header);
    } else if (format != FIF_GIF || !GifScreenSize(path, width, height)) {
        return PhotoLoader::Refusal::kNotAPicture;
    }
    unsigned decodedWidth = width;
    unsigned decodedHeight = height;
    if (format == FIF_JPEG) {
        const unsigned reduction = JpegReduction(width, height, wantedLongSide);
        decodedWidth = (width + reduction - 1) / reduction;
        decodedHeight = (height + reduction - 1) / reduction;
    }
    return std::uint64_t(decodedWidth) * decodedHeight <= PhotoLoader::kMaxPixels ? PhotoLoader::Refusal::kNone
                                                                                  : PhotoLoader::Refusal::kTooLarge;
}

std::string SystemError(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// A bitmap with pixels and a size, or nothing (the bitmap is freed).
FIBITMAP* WithPixels(FIBITMAP* bitmap) {
    if (bitmap &&
        (!FreeImage_HasPixels(bitmap) || FreeImage_GetWidth(bitmap) == 0 || FreeImage_GetHeight(bitmap) == 0)) {
        FreeImage_Unload(bitmap);
        return nullptr;
    }
    return bitmap;
}

// A BMP that the image library reads only once rewritten in memory (BmpHeader); nothing, with `rewritten` false,
// when `path` is no such BMP.
PhotoLoader::LoadedPhoto LoadRewrittenBmp(const std::string& path, bool& rewritten) {
    using Refusal = PhotoLoader::Refusal;
    rewritten = false;
    std::ifstream in(path, std::ios::binary);
    std::string start(BmpHeader::kLongestStart, '\0');
    in.read(start.data(), std::streamsize(start.size()));
    start.resize(std::size_t(in.gcount()));
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!BmpHeader::MayNeedRewrite(start) || !BmpHeader::Size(start, width, height))
        return {};
    if (std::uint64_t(width) * height > PhotoLoader::kMaxPixels) {
        rewritten = true;
        return PhotoLoader::LoadedPhoto::Refused(Refusal::kTooLarge, {}, width, height);
    }
    in.clear();
    in.seekg(0);
    std::optional<std::string> bytes =
        BmpHeader::ForImageLibrary(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    if (!bytes)
        return {};
    rewritten = true;
    FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes->data()), DWORD(bytes->size()));
    FIBITMAP* bitmap = memory ? WithPixels(FreeImage_LoadFromMemory(FIF_BMP, memory, 0)) : nullptr;
    if (memory)
        FreeImage_CloseMemory(memory);
    if (!bitmap)
        return PhotoLoader::LoadedPhoto::Refused(Refusal::kNotAPicture);
    return PhotoLoader::LoadedPhoto(bitmap, FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap));
}

// A number kept as text in the bitmap's metadata; 0 when it is missing.
unsigned TextMetadata(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model, const char* key) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(model, bitmap, key, &tag) || FreeImage_GetTagType(tag) != FIDT_ASCII)
        return 0;
    return unsigned(std::strtoul(static_cast<const char*>(FreeImage_GetTagValue(tag)), nullptr, 10));
}

// The EXIF orientation (1 to 8) of a loaded JPEG; 1 when it has none.
unsigned ExifOrientation(FIBITMAP* bitmap) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "Orientation", &tag) ||
        FreeImage_GetTagType(tag) != FIDT_SHORT || FreeImage_GetTagCount(tag) < 1)
        return 1;
    return *static_cast<const WORD*>(FreeImage_GetTagValue(tag));
}

} // namespace

PhotoLoader::LoadedPhoto::~LoadedPhoto() {
    Reset();
}

PhotoLoader::LoadedPhoto::LoadedPhoto(LoadedPhoto&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)), width_(other.width_), height_(other.height_), why_(other.why_),
      systemError_(std::move(other.systemError_)) {}

PhotoLoader::LoadedPhoto& PhotoLoader::LoadedPhoto::operator=(LoadedPhoto&& other) noexcept {
    if (this != &other) {
        Reset();
        bitmap_ = std::exchange(other.bitmap_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
        why_ = other.why_;
        systemError_ = std::move(other.systemError_);
    }
    return *this;
}

void PhotoLoader::LoadedPhoto::Reset() noexcept {
    if (bitmap_)
        FreeImage_Unload(bitmap_);
    bitmap_ = nullptr;
}

PhotoLoader::LoadedPhoto PhotoLoader::Load(const std::string& path, int wantedLongSide) {
    // Whether it can be read at all, asked without opening it: the image library opens it next, and a file that
    // is not a regular one (a pipe) must not be opened twice.
    if (::access(path.c_str(), R_OK) != 0)
        return LoadedPhoto::Refused(Refusal::kCannotOpen, SystemError(errno));
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    if (!IsPhotoFormat(format))
        return LoadedPhoto::Refused(Refusal::kNotAPicture);
    if (format == FIF_BMP) {
        bool rewritten = false;
        LoadedPhoto bmp = LoadRewrittenBmp(path, rewritten);
        if (rewritten)
            return bmp;
    }
    // The reduced size travels in the upper 16 bits of the load flags.
    wantedLongSide = std::clamp(wantedLongSide, 0, 0xFFFF);
    unsigned claimedWidth = 0;
    unsigned claimedHeight = 0;
    if (const Refusal why = CheckSize(path, format, wantedLongSide, claimedWidth, claimedHeight); why != Refusal::kNone)
        return LoadedPhoto::Refused(why, {}, claimedWidth, claimedHeight);

    const int flags = format == FIF_JPEG ? JPEG_FAST | JPEG_EXIFROTATE | (wantedLongSide << 16) : 0;
    FIBITMAP* bitmap = WithPixels(FreeImage_Load(format, path.c_str(), flags));
    if (!bitmap)
        return LoadedPhoto::Refused(Refusal::kNotAPicture);
    unsigned width = FreeImage_GetWidth(bitmap);
    unsigned height = FreeImage_GetHeight(bitmap);
    if (format == FIF_JPEG) {
        // A reduced decode keeps the photograph's own size, as stored in the file, that is before turning it
        // upright.
        const unsigned ownWidth = TextMetadata(bitmap, FIMD_COMMENTS, "OriginalJPEGWidth");
        const unsigned ownHeight = TextMetadata(bitmap, FIMD_COMMENTS, "OriginalJPEGHeight");
        if (ownWidth > 0 && ownHeight > 0) {
            const bool quarterTurn = ExifOrientation(bitmap) >= 5 && ExifOrientation(bitmap) <= 8;
            width = quarterTurn ? ownHeight : ownWidth;
            height = quarterTurn ? ownWidth : ownHeight;
        }
    }
    return LoadedPhoto(bitmap, width, height);
}
