#include "covers/core/CoverMontage.h"

#include "photoindex/core/PhotoLoader.h"

#include <FreeImage.h>

#include <memory>
#include <random>

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// Photograph `path` as one 24-bit tile of kTileSide × kTileSide (its aspect ratio is not kept); empty when it does
// not load.
Bitmap LoadTile(const std::string& path) {
    PhotoLoader::LoadedPhoto photo = PhotoLoader::Load(path, CoverMontage::kTileSide);
    if (!photo)
        return {};
    Bitmap scaled(FreeImage_Rescale(photo.Bitmap(), CoverMontage::kTileSide, CoverMontage::kTileSide, FILTER_BOX));
    photo.Reset();
    if (!scaled)
        return {};
    if (FreeImage_GetImageType(scaled.get()) == FIT_BITMAP && FreeImage_GetBPP(scaled.get()) == 24)
        return scaled;
    return Bitmap(FreeImage_ConvertTo24Bits(scaled.get()));
}

// Which photograph fills the next tile.
class Draw {
public:
    Draw(std::size_t count, std::uint32_t seed) : pick_(0, count - 1), engine_(seed), drawn_(count), failed_(count) {}

    // Up to n random draws: one not drawn for an earlier tile is taken at once, the n-th is taken as it is.
    // Photographs that failed to load are never taken; returns false when every one has failed.
    bool Next(std::size_t& index) {
        const std::size_t count = drawn_.size();
        if (failedCount_ == count)
            return false;
        bool found = false;
        for (std::size_t attempt = 0; attempt < count; ++attempt) {
            const std::size_t candidate = pick_(engine_);
            if (failed_[candidate])
                continue;
            index = candidate;
            found = true;
            if (!drawn_[candidate])
                break;
        }
        if (!found) // every draw hit a photograph that failed: take the first one still worth a try
            for (index = 0; failed_[index]; ++index) {
            }
        drawn_[index] = true;
        return true;
    }
    void Taken(std::size_t index) { drawn_[index] = true; }
    void Failed(std::size_t index) {
        if (!failed_[index]) {
            failed_[index] = true;
            ++failedCount_;
        }
    }

private:
    std::uniform_int_distribution<std::size_t> pick_;
    std::mt19937 engine_;
    std::vector<bool> drawn_;
    std::vector<bool> failed_;
    std::size_t failedCount_ = 0;
};

} // namespace

std::pair<int, int> CoverMontage::Grid(std::size_t count) {
    if (count >= 26)
        return {5, 5};
    const int half = int(count / 2);
    int rows = half;
    int columns = (count % 2 == 1 || count == 2) ? half + 1 : half;
    if (rows == 0)
        rows = 1;
    if (columns == 0)
        columns = 1;
    return {columns, rows};
}

bool CoverMontage::Build(const std::vector<std::string>& photos, const std::string& outputPath, std::uint32_t seed,
                         std::stop_token stop, TaskProgress& progress) {
    const auto [columns, rows] = Grid(photos.size());
    const int tiles = columns * rows;
    progress.SetDone(0);
    progress.SetTotal(tiles);

    Bitmap picture(FreeImage_Allocate(columns * kTileSide, rows * kTileSide, 24));
    if (!picture)
        return false;

    int placed = 0;
    if (!photos.empty()) {
        Draw draw(photos.size(), seed);
        std::size_t index = 0; // the first tile shows the first photograph
        draw.Taken(index);
        while (placed < tiles) {
            if (stop.stop_requested())
                return false;
            if (Bitmap tile = LoadTile(photos[index])) {
                const int column = placed % columns;
                const int row = placed / columns;
                FreeImage_Paste(picture.get(), tile.get(), column * kTileSide, row * kTileSide, 255);
                progress.SetDone(++placed);
            } else {
                draw.Failed(index);
            }
            if (placed < tiles && !draw.Next(index))
                break; // nothing left that loads
        }
    }
    if (stop.stop_requested())
        return false;

    FreeImage_Save(FIF_JPEG, picture.get(), outputPath.c_str(), kJpegQuality);
    return placed > 0;
}
