#include "photoindex/core/PhotoLoader.h"
#include "photoindex/core/ThumbnailMaker.h"

#include "support/TempDir.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kData = ORVANEL_TEST_DATA;

// Writes a `width` × `height` picture (a colour gradient) in `format` and returns its path. Any extension may be
// given: the format is the one asked for.
std::string MakePhoto(const TempDir& dir, const std::string& name, unsigned width, unsigned height,
                      FREE_IMAGE_FORMAT format = FIF_JPEG) {
    FIBITMAP* bitmap = FreeImage_Allocate(int(width), int(height), 24);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            RGBQUAD colour = {BYTE(x * 255 / width), BYTE(y * 255 / height), 128, 0};
            FreeImage_SetPixelColor(bitmap, x, y, &colour);
        }
    const std::string path = dir / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (format == FIF_GIF) { // GIF holds palette pictures only
        FIBITMAP* palette = FreeImage_ColorQuantize(bitmap, FIQ_WUQUANT);
        FreeImage_Unload(bitmap);
        bitmap = palette;
    }
    const bool saved = FreeImage_Save(format, bitmap, path.c_str(), format == FIF_JPEG ? 90 : 0);
    FreeImage_Unload(bitmap);
    EXPECT_TRUE(saved) << path;
    return path;
}

struct Size {
    unsigned width = 0;
    unsigned height = 0;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Size& size) {
    return out << size.width << " x " << size.height;
}

// The size of a picture file; 0 × 0 when it does not load.
Size SizeOfFile(const std::string& path) {
    FIBITMAP* bitmap = FreeImage_Load(FreeImage_GetFileType(path.c_str()), path.c_str(), 0);
    const Size size{FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap)};
    if (bitmap)
        FreeImage_Unload(bitmap);
    return size;
}

Size BitmapSize(const PhotoLoader::LoadedPhoto& photo) {
    return {FreeImage_GetWidth(photo.Bitmap()), FreeImage_GetHeight(photo.Bitmap())};
}

// One pass over `photos` into dir/Thumbs.
struct Pass {
    TaskProgress progress;
    ThumbnailSet set;
    std::string thumbs;

    Pass(const TempDir& dir, const std::vector<std::string>& photos, int threads = 2, std::stop_token stop = {},
         const std::string& folder = "Thumbs")
        : thumbs(dir / folder) {
        set = ThumbnailMaker::Make(photos, thumbs, stop, progress, threads);
    }
    std::string Thumb(std::size_t index) const { return thumbs + "/" + std::to_string(index) + ".jpg"; }
    bool HasThumb(std::size_t index) const { return std::filesystem::exists(Thumb(index)); }
};

// --- The size of a thumbnail -----------------------------------------------------------------------------------

struct ScaleCase {
    Size photo;
    Size thumb; // 0 on a side: no thumbnail file
};

class ThumbnailScale : public ::testing::TestWithParam<ScaleCase> {};

// Each photograph goes through the whole pass: the thumbnail file has the size of the rule, the photograph's own
// size is recorded, and the name is kept even when no file can be made.
TEST_P(ThumbnailScale, ThumbnailHasTheLongerSideMade150) {
    const ScaleCase& c = GetParam();
    unsigned width = 99;
    unsigned height = 99;
    ThumbnailMaker::ThumbnailSize(c.photo.width, c.photo.height, width, height);
    EXPECT_EQ((Size{width, height}), c.thumb);

    TempDir dir;
    const Pass pass(dir, {MakePhoto(dir, "photo.jpg", c.photo.width, c.photo.height)});
    ASSERT_EQ(pass.set.names, std::vector<std::string>{"0.jpg"});
    EXPECT_EQ((Size{pass.set.widths[0], pass.set.heights[0]}), c.photo);
    if (c.thumb.width == 0 || c.thumb.height == 0)
        EXPECT_FALSE(pass.HasThumb(0));
    else
        EXPECT_EQ(SizeOfFile(pass.Thumb(0)), c.thumb);
}

INSTANTIATE_TEST_SUITE_P(Photographs, ThumbnailScale,
                         ::testing::Values(ScaleCase{{3000, 2000}, {150, 100}}, ScaleCase{{2000, 3000}, {100, 150}},
                                           ScaleCase{{1000, 333}, {150, 49}}, ScaleCase{{100, 50}, {150, 75}},
                                           ScaleCase{{150, 150}, {150, 150}}, ScaleCase{{15000, 10}, {150, 0}},
                                           ScaleCase{{10, 15000}, {0, 150}}));

TEST(ThumbnailScale, EmptySizeGivesNoThumbnail) {
    unsigned width = 99;
    unsigned height = 99;
    ThumbnailMaker::ThumbnailSize(0, 100, width, height);
    EXPECT_EQ((Size{width, height}), (Size{0, 0}));
}

// --- Opening photographs ---------------------------------------------------------------------------------------

// The format is the file's own, whatever its name or the names of the folders it lies in.
TEST(PhotoLoader, FormatComesFromTheFileItself) {
    TempDir dir;
    struct Case {
        std::string name;
        FREE_IMAGE_FORMAT format;
    };
    const std::vector<Case> cases = {
        {"plain.jpg", FIF_JPEG},
        {"JPEG named.png", FIF_JPEG},
        {"OLD.PNG/inside a folder named like a PNG.JPG", FIF_JPEG},
        {"PNG named.jpg", FIF_PNG},
        {"no extension", FIF_JPEG},
        {"picture.bmp", FIF_BMP},
        {"picture.tif", FIF_TIFF},
        {"picture.gif", FIF_GIF},
        {"picture.png", FIF_PNG},
    };
    for (const Case& c : cases) {
        const PhotoLoader::LoadedPhoto photo = PhotoLoader::Load(MakePhoto(dir, c.name, 200, 120, c.format));
        ASSERT_TRUE(photo) << c.name;
        EXPECT_EQ((Size{photo.Width(), photo.Height()}), (Size{200, 120})) << c.name;
        EXPECT_EQ(BitmapSize(photo), (Size{200, 120})) << c.name;
    }
}

// Files that are no photograph, or are damaged, give nothing (or what could be read) and never stop the caller.
TEST(PhotoLoader, FilesThatAreNoPhotographGiveNothing) {
    TempDir dir;
    const std::string photo = MakePhoto(dir, "whole.jpg", 600, 400);
    const std::string bytes = TempDir::Read(photo);
    const std::vector<std::string> refused = {
        dir.Write("empty.jpg", ""),
        dir.Write("text.jpg", "not a photograph at all"),
        dir.Write("signature only.jpg", bytes.substr(0, 3)),
        dir / "missing.jpg",
        dir.Mkdir("folder.jpg"),
        MakePhoto(dir, "targa.tga", 20, 20, FIF_TARGA), // not a photograph format
        kData + "/bomb-20000x20000.png",                // 49 KB that would decode to 400 megapixels
    };
    for (const std::string& path : refused)
        EXPECT_FALSE(PhotoLoader::Load(path)) << path;
    EXPECT_FALSE(PhotoLoader::Load(kData + "/bomb-20000x20000.png", 150));
}

// A JPEG cut short (a photograph copied from a card pulled out too early) gives the part that was read, in the
// size of the whole photograph.
TEST(PhotoLoader, TruncatedJpegGivesAPartialPicture) {
    TempDir dir;
    const std::string bytes = TempDir::Read(MakePhoto(dir, "whole.jpg", 600, 400));
    const std::string cut = dir.Write("cut.jpg", bytes.substr(0, bytes.size() / 2));
    for (int wanted : {0, 150}) {
        const PhotoLoader::LoadedPhoto photo = PhotoLoader::Load(cut, wanted);
        ASSERT_TRUE(photo) << wanted;
        EXPECT_EQ((Size{photo.Width(), photo.Height()}), (Size{600, 400})) << wanted;
    }
}

// A reduced decode is a power-of-two reduction that keeps the longer side at least the wanted size, while the
// photograph's own size is reported.
TEST(PhotoLoader, JpegDecodedReducedReportsItsOwnSize) {
    TempDir dir;
    const std::string path = MakePhoto(dir, "large.jpg", 3000, 2000);
    struct Case {
        int wanted;
        Size decoded;
    };
    for (const Case& c : {Case{0, {3000, 2000}}, Case{150, {375, 250}}, Case{400, {750, 500}}, Case{1000, {1500, 1000}},
                          Case{2000, {3000, 2000}}}) {
        const PhotoLoader::LoadedPhoto photo = PhotoLoader::Load(path, c.wanted);
        ASSERT_TRUE(photo) << c.wanted;
        EXPECT_EQ(BitmapSize(photo), c.decoded) << c.wanted;
        EXPECT_EQ((Size{photo.Width(), photo.Height()}), (Size{3000, 2000})) << c.wanted;
    }
    // Other formats come whole.
    const PhotoLoader::LoadedPhoto png = PhotoLoader::Load(MakePhoto(dir, "large.png", 1200, 800, FIF_PNG), 150);
    ASSERT_TRUE(png);
    EXPECT_EQ(BitmapSize(png), (Size{1200, 800}));
}

// The data file is 640 × 320 as stored, left half red and right half blue, with EXIF orientation 6 (turn a
// quarter clockwise to view): upright it is 320 × 640, red above blue.
bool IsRed(FIBITMAP* bitmap, unsigned x, unsigned yFromTop) {
    RGBQUAD colour{};
    FreeImage_GetPixelColor(bitmap, x, FreeImage_GetHeight(bitmap) - 1 - yFromTop, &colour);
    return colour.rgbRed > 200 && colour.rgbBlue < 60;
}
bool IsBlue(FIBITMAP* bitmap, unsigned x, unsigned yFromTop) {
    RGBQUAD colour{};
    FreeImage_GetPixelColor(bitmap, x, FreeImage_GetHeight(bitmap) - 1 - yFromTop, &colour);
    return colour.rgbBlue > 200 && colour.rgbRed < 60;
}

TEST(PhotoLoader, ExifOrientationIsApplied) {
    const std::string path = kData + "/right-top-640x320.jpg";
    for (int wanted : {0, 150}) {
        const PhotoLoader::LoadedPhoto photo = PhotoLoader::Load(path, wanted);
        ASSERT_TRUE(photo) << wanted;
        EXPECT_EQ((Size{photo.Width(), photo.Height()}), (Size{320, 640})) << wanted;
        EXPECT_EQ(BitmapSize(photo), (wanted ? Size{80, 160} : Size{320, 640})) << wanted;
        const Size decoded = BitmapSize(photo);
        EXPECT_TRUE(IsRed(photo.Bitmap(), decoded.width / 2, decoded.height / 8)) << wanted;
        EXPECT_TRUE(IsBlue(photo.Bitmap(), decoded.width / 2, decoded.height * 7 / 8)) << wanted;
    }
}

TEST(PhotoLoader, LoadedPhotoOwnsItsBitmap) {
    TempDir dir;
    PhotoLoader::LoadedPhoto first = PhotoLoader::Load(MakePhoto(dir, "a.jpg", 40, 30));
    FIBITMAP* bitmap = first.Bitmap();
    PhotoLoader::LoadedPhoto second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(second.Bitmap(), bitmap);
    second.Reset();
    EXPECT_FALSE(second);
    EXPECT_EQ((Size{second.Width(), second.Height()}), (Size{40, 30})); // the size stays for the pages
}

// --- The pass over a disc --------------------------------------------------------------------------------------

TEST(ThumbnailMaker, NamesFollowThePhotoIndexAndSkipUnreadablePhotos) {
    TempDir dir;
    std::vector<std::string> photos;
    for (int i = 0; i < 4; ++i)
        photos.push_back(MakePhoto(dir, "photo" + std::to_string(i) + ".jpg", 300 + i, 200));
    photos.push_back(dir.Write("photo4.jpg", "unreadable"));
    photos.push_back(MakePhoto(dir, "photo5.jpg", 200, 300));

    const Pass pass(dir, photos);
    EXPECT_EQ(pass.set.names, (std::vector<std::string>{"0.jpg", "1.jpg", "2.jpg", "3.jpg", "", "5.jpg"}));
    EXPECT_EQ(pass.set.widths, (std::vector<unsigned>{300, 301, 302, 303, 0, 200}));
    EXPECT_EQ(pass.set.heights, (std::vector<unsigned>{200, 200, 200, 200, 0, 300}));
    for (std::size_t i = 0; i < photos.size(); ++i)
        EXPECT_EQ(pass.HasThumb(i), i != 4) << i;
    EXPECT_EQ(SizeOfFile(pass.Thumb(5)), (Size{100, 150}));
    EXPECT_EQ(pass.progress.Total(), 6);
    EXPECT_EQ(pass.progress.Done(), 6);
}

// The loading rule's cases, through the pass: what loads gets a thumbnail, what does not gets "" and 0 × 0.
TEST(ThumbnailMaker, PhotographsThatCannotBeOpenedGetNoThumbnail) {
    TempDir dir;
    const std::string whole = TempDir::Read(MakePhoto(dir, "whole.jpg", 600, 400));
    const Pass pass(dir, {
                             MakePhoto(dir, "JPEG named.png", 300, 200),
                             MakePhoto(dir, "OLD.PNG/photo.JPG", 300, 200),
                             dir.Write("cut.jpg", whole.substr(0, whole.size() / 2)),
                             dir.Write("empty.jpg", ""),
                             kData + "/bomb-20000x20000.png",
                             MakePhoto(dir, "photo.png", 80, 40, FIF_PNG),
                         });
    EXPECT_EQ(pass.set.names, (std::vector<std::string>{"0.jpg", "1.jpg", "2.jpg", "", "", "5.jpg"}));
    EXPECT_EQ(pass.set.widths, (std::vector<unsigned>{300, 300, 600, 0, 0, 80}));
    EXPECT_EQ(pass.set.heights, (std::vector<unsigned>{200, 200, 400, 0, 0, 40}));
    EXPECT_EQ(SizeOfFile(pass.Thumb(0)), (Size{150, 100}));
    EXPECT_EQ(SizeOfFile(pass.Thumb(1)), (Size{150, 100}));
    EXPECT_EQ(SizeOfFile(pass.Thumb(2)), (Size{150, 100}));
    EXPECT_EQ(SizeOfFile(pass.Thumb(5)), (Size{150, 75}));
    EXPECT_EQ(FreeImage_GetFileType(pass.Thumb(5).c_str()), FIF_JPEG);
}

// The thumbnail of a turned photograph stands upright and carries no orientation that would turn it again.
TEST(ThumbnailMaker, TurnedPhotographGivesAnUprightThumbnail) {
    TempDir dir;
    const Pass pass(dir, {kData + "/right-top-640x320.jpg"});
    ASSERT_EQ(pass.set.names, std::vector<std::string>{"0.jpg"});
    EXPECT_EQ((Size{pass.set.widths[0], pass.set.heights[0]}), (Size{320, 640}));

    FIBITMAP* thumb = FreeImage_Load(FIF_JPEG, pass.Thumb(0).c_str(), 0);
    ASSERT_TRUE(thumb);
    EXPECT_EQ((Size{FreeImage_GetWidth(thumb), FreeImage_GetHeight(thumb)}), (Size{75, 150}));
    EXPECT_TRUE(IsRed(thumb, 37, 10));
    EXPECT_TRUE(IsBlue(thumb, 37, 140));
    FITAG* tag = nullptr;
    EXPECT_FALSE(FreeImage_GetMetadata(FIMD_EXIF_MAIN, thumb, "Orientation", &tag));
    EXPECT_EQ(FreeImage_GetMetadataCount(FIMD_COMMENTS, thumb), 0u);
    FreeImage_Unload(thumb);
}

TEST(ThumbnailMaker, EmptyListWritesNothing) {
    TempDir dir;
    const Pass pass(dir, {});
    EXPECT_TRUE(pass.set.names.empty());
    EXPECT_TRUE(pass.set.widths.empty());
    EXPECT_TRUE(pass.set.heights.empty());
    EXPECT_EQ(pass.progress.Done(), 0);
    EXPECT_EQ(pass.progress.Total(), 0);
    EXPECT_FALSE(std::filesystem::exists(pass.thumbs));
}

TEST(ThumbnailMaker, ReplacesThumbnailsOfAnEarlierPass) {
    TempDir dir;
    dir.Write("Thumbs/0.jpg", std::string(100000, 'x'));
    const Pass pass(dir, {MakePhoto(dir, "photo.jpg", 300, 300)});
    EXPECT_EQ(SizeOfFile(pass.Thumb(0)), (Size{150, 150}));
}

// Stop is asked for while the one worker reads photograph 2 (a named pipe, which the test opens for writing only
// then): photographs 0 and 1 are done, 2 gives nothing, and nothing after it is begun.
TEST(ThumbnailMaker, StopsEarlyWhenAsked) {
    TempDir dir;
    std::vector<std::string> photos = {MakePhoto(dir, "0.jpg", 200, 100), MakePhoto(dir, "1.jpg", 200, 100),
                                       dir / "pipe.jpg"};
    ASSERT_EQ(mkfifo(photos[2].c_str(), 0600), 0);
    for (int i = 3; i < 8; ++i)
        photos.push_back(MakePhoto(dir, std::to_string(i) + ".jpg", 200, 100));

    std::stop_source stop;
    std::atomic<bool> finished{false};
    // Each time the worker opens the pipe, a writer opens and closes it at once: the worker reads an empty file.
    std::jthread writer([&] {
        while (!finished) {
            const int fd = open(photos[2].c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                stop.request_stop();
                close(fd);
            }
            std::this_thread::yield();
        }
    });
    const Pass pass(dir, photos, 1, stop.get_token());
    finished = true;

    EXPECT_EQ(pass.set.names, (std::vector<std::string>{"0.jpg", "1.jpg", "", "", "", "", "", ""}));
    EXPECT_EQ(pass.set.widths, (std::vector<unsigned>{200, 200, 0, 0, 0, 0, 0, 0}));
    for (std::size_t i = 2; i < photos.size(); ++i)
        EXPECT_FALSE(pass.HasThumb(i)) << i;
    EXPECT_EQ(pass.progress.Done(), 3);
    EXPECT_EQ(pass.progress.Total(), 8);
}

TEST(ThumbnailMaker, StoppedBeforeItBeginsMakesNothing) {
    TempDir dir;
    std::stop_source stop;
    stop.request_stop();
    const Pass pass(dir, {MakePhoto(dir, "a.jpg", 200, 100), MakePhoto(dir, "b.jpg", 200, 100)}, 2, stop.get_token());
    EXPECT_EQ(pass.set.names, (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(pass.HasThumb(0));
    EXPECT_EQ(pass.progress.Done(), 0);
}

// Two workers give the very same names, sizes and thumbnail bytes as one.
TEST(ThumbnailMaker, SameResultWithOneOrTwoWorkers) {
    TempDir dir;
    std::vector<std::string> photos;
    for (int i = 0; i < 12; ++i) {
        if (i % 5 == 3)
            photos.push_back(dir.Write("bad" + std::to_string(i) + ".jpg", "broken"));
        else
            photos.push_back(MakePhoto(dir, "photo" + std::to_string(i) + ".jpg", 200 + 37 * i, 400 - 13 * i));
    }
    const Pass one(dir, photos, 1, {}, "one");
    const Pass two(dir, photos, 2, {}, "two");
    const Pass many(dir, photos, 64, {}, "many");
    for (const Pass* pass : {&two, &many}) {
        EXPECT_EQ(pass->set.names, one.set.names);
        EXPECT_EQ(pass->set.widths, one.set.widths);
        EXPECT_EQ(pass->set.heights, one.set.heights);
        for (std::size_t i = 0; i < photos.size(); ++i)
            EXPECT_EQ(TempDir::Read(pass->Thumb(i)), TempDir::Read(one.Thumb(i))) << i;
    }
    EXPECT_EQ(one.set.names[3], "");
    EXPECT_EQ(one.set.names[11], "11.jpg");
}

} // namespace
