/*
 * Tests CoverMontage::Grid and CoverMontage::Build. Photographs of a single colour are written as
 * JPEGs, Build is run through the Built helper, and the output is read back with FreeImage into a
 * Montage. Montage classifies each tile by the colour at its centre, so the tests can check the
 * grid size, that every tile is filled, the first tile, and how the seed sets the order. Other
 * tests cover lists where nothing loads, skipping bad entries, reduced decoding of a picture too
 * large to load whole, and stopping part way through on a second thread.
 */
#include "covers/core/CoverMontage.h"

#include "photoindex/core/PhotoLoader.h"

#include "support/TempDir.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Tiles are square with this side in pixels, so a montage measures columns and rows times it.
constexpr int kSide = CoverMontage::kTileSide;

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Colours far enough apart to be told from each other after a JPEG of quality 60.
const std::vector<Colour> kColours = {{220, 30, 30},  {30, 200, 40},   {40, 40, 220},
                                      {230, 230, 50}, {240, 240, 240}, {200, 40, 220}};

// Every channel must lie within the tolerance, 40 by default.
bool Near(const Colour& a, const Colour& b, int tolerance = 40) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

// Writes a `width` × `height` picture of one colour and returns its path.
std::string MakePhoto(const TempDir& dir, const std::string& name, const Colour& colour, unsigned width = 120,
                      unsigned height = 90) {
    FIBITMAP* bitmap = FreeImage_Allocate(int(width), int(height), 24);
    // FreeImage's RGBQUAD takes blue first, so the colour's channels are given in reverse order.
    RGBQUAD fill = {BYTE(colour.blue), BYTE(colour.green), BYTE(colour.red), 0};
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            FreeImage_SetPixelColor(bitmap, x, y, &fill);
    const std::string path = dir / name;
    const bool saved = FreeImage_Save(FIF_JPEG, bitmap, path.c_str(), 95);
    FreeImage_Unload(bitmap);
    EXPECT_TRUE(saved) << path;
    return path;
}

// Entries that never load: missing, text under a photo's name, an unknown kind, a folder.
std::vector<std::string> BadEntries(const TempDir& dir) {
    // Each entry fails in a different way: no file, text in a .jpg, an unknown extension, and a
    // directory.
    return {dir / "missing.jpg", dir.Write("notes.jpg", "not a picture"), dir.Write("photo.xyz", "xyz"),
            dir.Mkdir("folder.jpg")};
}

// A montage file as read back.
struct Montage {
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    FIBITMAP* bitmap = nullptr;

    explicit Montage(const std::string& path) {
        // A missing or unreadable file leaves the format unknown and the bitmap null, so Width and
        // Height are 0 and Tiles returns nothing.
        format = FreeImage_GetFileType(path.c_str(), 0);
        if (format != FIF_UNKNOWN)
            bitmap = FreeImage_Load(format, path.c_str(), 0);
    }
    ~Montage() {
        if (bitmap)
            FreeImage_Unload(bitmap);
    }
    // Copying is deleted because the destructor unloads the bitmap, and two copies would unload it
    // twice.
    Montage(const Montage&) = delete;
    Montage& operator=(const Montage&) = delete;

    unsigned Width() const { return bitmap ? FreeImage_GetWidth(bitmap) : 0; }
    unsigned Height() const { return bitmap ? FreeImage_GetHeight(bitmap) : 0; }
    // The colour in the middle of the tile at (column, row), counted from the top left.
    Colour TileColour(int column, int row) const {
        RGBQUAD pixel = {};
        // The middle of the tile: column 1 samples x = kSide + kSide / 2.
        const unsigned x = unsigned(column * kSide + kSide / 2);
        const unsigned yFromTop = unsigned(row * kSide + kSide / 2);
        FreeImage_GetPixelColor(bitmap, x, Height() - 1 - yFromTop, &pixel); // the bitmap is stored bottom-up
        return {pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue};
    }
    // Which of `colours` each tile shows, left to right, top to bottom; -1 for a tile that matches none.
    std::vector<int> Tiles(const std::vector<Colour>& colours) const {
        std::vector<int> tiles;
        // Any partial tile beyond a whole multiple of kSide is ignored.
        for (unsigned row = 0; row < Height() / kSide; ++row)
            for (unsigned column = 0; column < Width() / kSide; ++column) {
                int match = -1;
                // If several colours match, the last one wins.
                for (std::size_t i = 0; i < colours.size(); ++i)
                    if (Near(TileColour(int(column), int(row)), colours[i]))
                        match = int(i);
                tiles.push_back(match);
            }
        return tiles;
    }
};

struct Built {
    TaskProgress progress;
    bool result = false;

    Built(const std::vector<std::string>& photos, const std::string& output, std::uint32_t seed = 7,
          std::stop_token stop = {}) {
        // A default stop_token has no stop state, so such a run can never be stopped.
        result = CoverMontage::Build(photos, output, seed, stop, progress);
    }
};

struct GridCase {
    std::size_t count;
    int columns;
    int rows;
};

TEST(CoverMontageGrid, FollowsTheCountOfPhotographs) {
    // Up to 25 photographs, the grid has at least as many tiles as photographs (7 gives 4x3 = 12).
    // From 26 on it is capped at 5x5, and 0 still gives one tile.
    const GridCase cases[] = {{0, 1, 1}, {1, 1, 1},  {2, 2, 1},    {3, 2, 1},    {4, 2, 2},  {5, 3, 2},  {6, 3, 3},
                              {7, 4, 3}, {10, 5, 5}, {24, 12, 12}, {25, 13, 12}, {26, 5, 5}, {27, 5, 5}, {1000, 5, 5}};
    for (const GridCase& c : cases)
        EXPECT_EQ(CoverMontage::Grid(c.count), std::make_pair(c.columns, c.rows)) << c.count << " photographs";
}

TEST(CoverMontage, IsAJpegOfTheGridsSizeWithEveryTileFilled) {
    for (const std::size_t count : {1u, 2u, 3u, 5u, 26u}) {
        TempDir dir;
        std::vector<std::string> photos;
        for (std::size_t i = 0; i < count; ++i)
            photos.push_back(MakePhoto(dir, std::to_string(i) + ".jpg", kColours[i % kColours.size()], 40, 30));
        const std::string output = dir / "front.jpg";
        Built run(photos, output);
        const auto [columns, rows] = CoverMontage::Grid(count);
        EXPECT_TRUE(run.result) << count;
        // Total and Done both count tiles, not photographs.
        EXPECT_EQ(run.progress.Total(), columns * rows) << count;
        EXPECT_EQ(run.progress.Done(), columns * rows) << count;
        Montage montage(output);
        EXPECT_EQ(montage.format, FIF_JPEG) << count;
        EXPECT_EQ(montage.Width(), unsigned(columns * kSide)) << count;
        EXPECT_EQ(montage.Height(), unsigned(rows * kSide)) << count;
        for (int tile : montage.Tiles(kColours))
            EXPECT_NE(tile, -1) << count << " photographs: a tile stayed black";
    }
}

TEST(CoverMontage, FirstTileShowsTheFirstPhotograph) {
    TempDir dir;
    std::vector<std::string> photos;
    for (std::size_t i = 0; i < 5; ++i)
        photos.push_back(MakePhoto(dir, std::to_string(i) + ".jpg", kColours[i]));
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        Built run(photos, dir / "front.jpg", seed);
        ASSERT_TRUE(run.result);
        // For seeds 1 to 8, the first tile is always photograph 0, whose colour is kColours[0].
        EXPECT_EQ(Montage(dir / "front.jpg").Tiles(kColours).front(), 0) << "seed " << seed;
    }
}

TEST(CoverMontage, TheSeedDecidesTheOrder) {
    TempDir dir;
    std::vector<std::string> photos;
    for (std::size_t i = 0; i < 5; ++i)
        photos.push_back(MakePhoto(dir, std::to_string(i) + ".jpg", kColours[i]));
    std::set<std::vector<int>> orders;
    // Two builds with one seed must give the same order, and the ten seeds must give more than one
    // order between them.
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        Built first(photos, dir / "a.jpg", seed);
        Built again(photos, dir / "b.jpg", seed);
        const std::vector<int> order = Montage(dir / "a.jpg").Tiles(kColours);
        EXPECT_EQ(Montage(dir / "b.jpg").Tiles(kColours), order) << "seed " << seed;
        orders.insert(order);
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST(CoverMontage, NothingThatLoadsEndsWithABlackPictureAndFails) {
    TempDir dir;
    const std::vector<std::string> bad = BadEntries(dir);
    std::vector<std::string> manyBad;
    for (int i = 0; i < 30; ++i)
        manyBad.push_back(bad[std::size_t(i) % bad.size()]);
    // An empty list, one bad entry, the four kinds, and thirty entries repeating them, which Grid
    // caps at 5x5.
    const std::vector<std::vector<std::string>> lists = {{}, {bad[0]}, bad, manyBad};
    for (const auto& photos : lists) {
        const std::string output = dir / "front.jpg";
        Built run(photos, output);
        EXPECT_FALSE(run.result) << photos.size();
        EXPECT_EQ(run.progress.Done(), 0) << photos.size();
        Montage montage(output);
        // Even a failed build writes a montage at the grid's size.
        const auto [columns, rows] = CoverMontage::Grid(photos.size());
        ASSERT_EQ(montage.Width(), unsigned(columns * kSide)) << photos.size();
        EXPECT_EQ(montage.Height(), unsigned(rows * kSide)) << photos.size();
        // Only black is offered, so index 0 means black within the tolerance and -1 means anything
        // else.
        for (int tile : montage.Tiles({{0, 0, 0}}))
            EXPECT_EQ(tile, 0) << photos.size() << " entries: a tile is not black";
    }
}

TEST(CoverMontage, SkipsPhotographsThatDoNotLoad) {
    TempDir dir;
    const std::vector<std::string> bad = BadEntries(dir);
    // The first entry does not load either: the first tile then takes a drawn photograph.
    const std::vector<std::string> photos = {
        bad[0], MakePhoto(dir, "red.jpg", kColours[0]),  bad[1], MakePhoto(dir, "green.jpg", kColours[1]),
        bad[2], MakePhoto(dir, "blue.jpg", kColours[2]), bad[3]};
    // Seven entries make a 4x3 grid. Done is 12 although only three photographs load, because
    // every tile is filled from those three.
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        Built run(photos, dir / "dvd.jpg", seed);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.progress.Done(), 4 * 3);
        const std::vector<int> tiles = Montage(dir / "dvd.jpg").Tiles({kColours[0], kColours[1], kColours[2]});
        ASSERT_EQ(tiles.size(), 12u);
        for (int tile : tiles)
            EXPECT_NE(tile, -1) << "seed " << seed << ": a tile stayed black";
    }
}

TEST(CoverMontage, OpensPhotographsReducedToTheTileSize) {
    // More pixels than the loader decodes whole: only a reduced decode of this JPEG gives a picture.
    TempDir dir;
    const unsigned width = 10240;
    // The height is 8 rows past kMaxPixels / width, so width times height is above kMaxPixels.
    const unsigned height = unsigned(PhotoLoader::kMaxPixels / width) + 8;
    FIBITMAP* grey = FreeImage_Allocate(int(width), int(height), 8);
    // Every byte of each padded row is 200, so the tile should read back grey, near 200 in each
    // channel.
    std::memset(FreeImage_GetBits(grey), 200, std::size_t(FreeImage_GetPitch(grey)) * height);
    const std::string path = dir / "huge.jpg";
    ASSERT_TRUE(FreeImage_Save(FIF_JPEG, grey, path.c_str(), 50));
    FreeImage_Unload(grey);
    ASSERT_FALSE(PhotoLoader::Load(path)) << "the photograph must be too large to decode whole";

    // The same photograph the loader refuses whole is expected to load here in reduced form.
    Built run({path}, dir / "front.jpg");
    EXPECT_TRUE(run.result);
    Montage montage(dir / "front.jpg");
    EXPECT_TRUE(Near(montage.TileColour(0, 0), {200, 200, 200}));
}

TEST(CoverMontage, StopsAtTheNextTileWhenAsked) {
    TempDir dir;
    // Every photograph after the first is a pipe: opening it waits until the test is at the other end, so the work
    // is known to be under way, one tile placed, when the stop is asked for.
    const std::string pipe = dir / "pipe.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::string> photos = {MakePhoto(dir, "first.jpg", kColours[0])};
    // 26 entries make a 5x5 grid, so Total is 25.
    photos.resize(26, pipe);
    const std::string output = dir / "front.jpg";

    std::stop_source stop;
    TaskProgress progress;
    bool result = true;
    // result starts true, so a false afterwards shows that Build returned it.
    std::thread worker([&] { result = CoverMontage::Build(photos, output, 7, stop.get_token(), progress); });
    const int writer = open(pipe.c_str(), O_WRONLY); // returns once the worker opens the pipe
    ASSERT_GE(writer, 0);
    // The stop comes after the first tile is placed, while the worker waits on the pipe.
    stop.request_stop();
    // Writing a byte and closing gives the worker data and then end of file, so its read of the
    // pipe does not wait forever.
    EXPECT_EQ(write(writer, "x", 1), 1);
    close(writer);
    worker.join();

    EXPECT_FALSE(result);
    // Only the first photograph's tile was placed before the stop.
    EXPECT_EQ(progress.Done(), 1);
    EXPECT_EQ(progress.Total(), 25);
    EXPECT_FALSE(std::filesystem::exists(output)) << "a stopped montage is not saved";
}

} // namespace
