#include "photoindex/core/BmpHeader.h"
#include "photoindex/core/PhotoLoader.h"
#include "photoindex/core/StagedPhotoIndex.h"
#include "photoindex/core/ThumbnailMaker.h"

#include "TestPhotos.h"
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
         const std::string& folder = "Thumbs", ThumbnailMaker::Priority priority = ThumbnailMaker::Priority::Normal)
        : thumbs(dir / folder) {
        set = ThumbnailMaker::Make(photos, thumbs, stop, progress, threads, priority);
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

// Each photograph goes through the whole pass: the thumbnail file has the size of the rule and the photograph's own
// size is recorded; when no file can be made, the name is "" and the photograph is named in the problems.
TEST_P(ThumbnailScale, ThumbnailHasTheLongerSideMade150) {
    const ScaleCase& c = GetParam();
    unsigned width = 99;
    unsigned height = 99;
    ThumbnailMaker::ThumbnailSize(c.photo.width, c.photo.height, width, height);
    EXPECT_EQ((Size{width, height}), c.thumb);

    TempDir dir;
    const std::string photo = MakePhoto(dir, "photo.jpg", c.photo.width, c.photo.height);
    const Pass pass(dir, {photo});
    EXPECT_EQ((Size{pass.set.widths[0], pass.set.heights[0]}), c.photo);
    if (c.thumb.width == 0 || c.thumb.height == 0) {
        EXPECT_EQ(pass.set.names, std::vector<std::string>{""});
        EXPECT_FALSE(pass.HasThumb(0));
        EXPECT_EQ(pass.set.problems,
                  std::vector<std::string>{"The photograph " + photo + " is too long and thin for a thumbnail (" +
                                           std::to_string(c.photo.width) + " \u00D7 " + std::to_string(c.photo.height) +
                                           " pixels)."});
    } else {
        EXPECT_EQ(pass.set.names, std::vector<std::string>{"0.jpg"});
        EXPECT_EQ(SizeOfFile(pass.Thumb(0)), c.thumb);
        EXPECT_TRUE(pass.set.problems.empty());
    }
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

// Files that are no photograph, or are damaged, give nothing (or what could be read), say why, and never stop the
// caller.
TEST(PhotoLoader, FilesThatAreNoPhotographGiveNothingAndSayWhy) {
    TempDir dir;
    const std::string photo = MakePhoto(dir, "whole.jpg", 600, 400);
    const std::string bytes = TempDir::Read(photo);
    using Refusal = PhotoLoader::Refusal;
    struct Case {
        std::string path;
        Refusal why;
        Size claimed = {};
    };
    std::string v5Bomb = TempDir::Read(kData + "/imagemagick-v5-24bit-16x12.bmp");
    v5Bomb.replace(18, 8, std::string("\x20\x4E\x00\x00\x20\x4E\x00\x00", 8)); // 20000 × 20000
    const std::vector<Case> cases = {
        {dir.Write("empty.jpg", ""), Refusal::kNotAPicture},
        {dir.Write("text.jpg", "not a photograph at all"), Refusal::kNotAPicture},
        {dir.Write("signature only.jpg", bytes.substr(0, 3)), Refusal::kNotAPicture},
        {dir / "missing.jpg", Refusal::kCannotOpen},
        {dir.Mkdir("folder.jpg"), Refusal::kNotAPicture},
        {MakePhoto(dir, "targa.tga", 20, 20, FIF_TARGA), Refusal::kNotAPicture}, // not a photograph format
        {kData + "/bomb-20000x20000.png", Refusal::kTooLarge, {20000, 20000}},   // 49 KB, 400 megapixels decoded
        {dir.Write("bomb v5.bmp", v5Bomb), Refusal::kTooLarge, {20000, 20000}},
    };
    for (const Case& c : cases) {
        for (int wanted : {0, 150}) {
            const PhotoLoader::LoadedPhoto loaded = PhotoLoader::Load(c.path, wanted);
            EXPECT_FALSE(loaded) << c.path;
            EXPECT_EQ(loaded.Why(), c.why) << c.path;
            EXPECT_EQ((Size{loaded.Width(), loaded.Height()}), c.claimed) << c.path;
        }
    }
    EXPECT_EQ(PhotoLoader::Load(dir / "missing.jpg").SystemError(), "No such file or directory");
    EXPECT_EQ(PhotoLoader::Load(photo).Why(), Refusal::kNone);
}

// BMP files with a version 4 or 5 header, as ImageMagick writes them (convert x.png x.bmp), which the image library
// refuses: each data file is 16 × 12, its left half red and its right half blue (grey for the grey one, whose
// run-length encoded lines also end as the library does not expect).
TEST(PhotoLoader, BmpWithALaterHeaderIsReadThroughAnOlderOne) {
    struct Case {
        const char* file;
        bool grey;
    };
    for (const Case& c :
         {Case{"imagemagick-v5-24bit-16x12.bmp", false}, Case{"imagemagick-v5-32bit-alpha-16x12.bmp", false},
          Case{"imagemagick-v5-4bit-palette-16x12.bmp", false}, Case{"imagemagick-v4-8bit-grey-rle-16x12.bmp", true}}) {
        SCOPED_TRACE(c.file);
        const std::string path = kData + "/" + c.file;
        ASSERT_FALSE(FreeImage_Load(FIF_BMP, path.c_str(), 0)) << "the image library reads it itself now";
        const PhotoLoader::LoadedPhoto photo = PhotoLoader::Load(path, 150);
        ASSERT_TRUE(photo);
        EXPECT_EQ((Size{photo.Width(), photo.Height()}), (Size{16, 12}));
        EXPECT_EQ(BitmapSize(photo), (Size{16, 12}));
        FIBITMAP* rgb = FreeImage_ConvertTo24Bits(photo.Bitmap());
        RGBQUAD left{};
        RGBQUAD right{};
        FreeImage_GetPixelColor(rgb, 2, 2, &left);
        FreeImage_GetPixelColor(rgb, 13, 9, &right);
        FreeImage_Unload(rgb);
        if (c.grey) {
            EXPECT_GT(left.rgbRed, right.rgbRed + 30); // red is the lighter grey
        } else {
            EXPECT_TRUE(left.rgbRed > 200 && left.rgbBlue < 60) << int(left.rgbRed) << " " << int(left.rgbBlue);
            EXPECT_TRUE(right.rgbBlue > 200 && right.rgbRed < 60) << int(right.rgbRed) << " " << int(right.rgbBlue);
        }

        TempDir dir;
        const Pass pass(dir, {path});
        EXPECT_EQ(pass.set.names, std::vector<std::string>{"0.jpg"});
        EXPECT_EQ(SizeOfFile(pass.Thumb(0)), (Size{150, 112}));
    }
}

// A 4 × 2 BMP with a version 3 header, two colours (black, white) and the run-length encoded lines `pixels`.
std::string Rle8Bmp(const std::string& pixels) {
    const auto le32 = [](std::uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    };
    const std::string palette("\0\0\0\0\xFF\xFF\xFF\0", 8);
    const std::uint32_t pixelsAt = 14 + 40 + 8;
    return "BM" + le32(pixelsAt + std::uint32_t(pixels.size())) + le32(0) + le32(pixelsAt) + le32(40) + le32(4) +
           le32(2) + std::string("\1\0\x08\0", 4) + le32(1) + le32(std::uint32_t(pixels.size())) + le32(2835) +
           le32(2835) + le32(2) + le32(0) + palette + pixels;
}

// Run-length encoded lines whose last end-of-line stands right before the end-of-bitmap lose it, and nothing else
// does: pixel values that only look like one stay.
TEST(BmpHeader, OnlyARealEndOfLineBeforeTheEndIsDropped) {
    struct Case {
        const char* what;
        std::string pixels;
        bool rewritten;
        unsigned char topRow[4]; // the second line of the data; the first is 1 1 1 1
    };
    const std::vector<Case> cases = {
        {"end of line, end of bitmap", std::string("\x04\x01\0\0\x04\0\0\0\0\1", 10), true, {0, 0, 0, 0}},
        {"pixel values 0 0, end of bitmap", std::string("\x04\x01\0\0\0\x04\1\1\0\0\0\1", 12), false, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Rle8Bmp(c.pixels);
        const std::optional<std::string> rewritten = BmpHeader::ForImageLibrary(file);
        EXPECT_EQ(rewritten.has_value(), c.rewritten);
        std::string bytes = rewritten.value_or(file);
        FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
        FIBITMAP* bitmap = FreeImage_LoadFromMemory(FIF_BMP, memory, 0);
        FreeImage_CloseMemory(memory);
        ASSERT_TRUE(bitmap);
        for (unsigned x = 0; x < 4; ++x) {
            BYTE bottom = 9;
            BYTE top = 9;
            FreeImage_GetPixelIndex(bitmap, x, 0, &bottom);
            FreeImage_GetPixelIndex(bitmap, x, 1, &top);
            EXPECT_EQ(bottom, 1) << x;
            EXPECT_EQ(top, c.topRow[x]) << x;
        }
        FreeImage_Unload(bitmap);
    }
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

// The loading rule's cases, through the pass: what loads gets a thumbnail, what does not gets "" and 0 × 0, and
// is named in the problems with the reason, in photo order.
TEST(ThumbnailMaker, PhotographsThatCannotBeOpenedGetNoThumbnailAndAreNamed) {
    TempDir dir;
    const std::string whole = TempDir::Read(MakePhoto(dir, "whole.jpg", 600, 400));
    const std::vector<std::string> photos = {
        MakePhoto(dir, "JPEG named.png", 300, 200),
        MakePhoto(dir, "OLD.PNG/photo.JPG", 300, 200),
        dir.Write("cut.jpg", whole.substr(0, whole.size() / 2)),
        dir.Write("empty.jpg", ""),
        kData + "/bomb-20000x20000.png",
        MakePhoto(dir, "photo.png", 80, 40, FIF_PNG),
        dir / "gone.jpg",
    };
    const Pass pass(dir, photos);
    EXPECT_EQ(pass.set.names, (std::vector<std::string>{"0.jpg", "1.jpg", "2.jpg", "", "", "5.jpg", ""}));
    EXPECT_EQ(pass.set.problems,
              (std::vector<std::string>{
                  "The photograph " + photos[3] + " could not be read as a picture.",
                  "The photograph " + photos[4] + " is too large for a thumbnail (20000 \u00D7 20000 pixels).",
                  "The photograph " + photos[6] + " could not be opened: No such file or directory.",
              }));
    EXPECT_EQ(pass.set.widths, (std::vector<unsigned>{300, 300, 600, 0, 0, 80, 0}));
    EXPECT_EQ(pass.set.heights, (std::vector<unsigned>{200, 200, 400, 0, 0, 40, 0}));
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

// A thumbnail that cannot be saved (here its folder is a file) leaves no name that would lead nowhere; the
// photograph is named with the system's reason, and its size stays for the pages.
TEST(ThumbnailMaker, ThumbnailThatCannotBeSavedIsNamedWithTheReason) {
    TempDir dir;
    const std::string photo = MakePhoto(dir, "photo.jpg", 300, 200);
    dir.Write("Thumbs", "a file where the folder should be");
    const Pass pass(dir, {photo});
    EXPECT_EQ(pass.set.names, std::vector<std::string>{""});
    EXPECT_EQ((Size{pass.set.widths[0], pass.set.heights[0]}), (Size{300, 200}));
    EXPECT_EQ(pass.set.problems,
              std::vector<std::string>{"The thumbnail of the photograph " + photo + " could not be saved as " +
                                       pass.Thumb(0) + ": Not a directory."});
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
// The result is the same however many workers share the photographs, and when they only take idle time.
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
    const Pass idle(dir, photos, 2, {}, "idle", ThumbnailMaker::Priority::IdleTime);
    for (const Pass* pass : {&two, &many, &idle}) {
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

// The burn step's staging: thumbnails made aside (for the next disc, while the staging site is being written) leave
// the staging site's untouched until they are taken, and then replace them entirely.
TEST(StagedPhotoIndex, ThumbnailsMadeAsideReplaceTheStagingSitesOnlyWhenTaken) {
    TempDir dir;
    const AppPaths paths = AppPaths::InFolder(dir / "orvanel");
    StagedPhotoIndex index(paths);
    TaskProgress progress;
    const std::vector<PlannedPhoto> first = {{MakePhoto(dir, "1/a.jpg", 300, 200), "1/a.jpg"},
                                             {MakePhoto(dir, "1/b.jpg", 300, 200), "1/b.jpg"}};
    const std::vector<PlannedPhoto> next = {{MakePhoto(dir, "2/c.jpg", 200, 300), "2/c.jpg"}};
    const std::string staging = paths.PhotoIndexFolder() + "/Thumbs";

    const DiscThumbnails made = index.MakeThumbnails(first, PhotoIndexPages::ThumbnailPlace::StagingSite, {}, progress);
    EXPECT_EQ(made.names, (std::vector<std::string>{"0.jpg", "1.jpg"}));
    const DiscThumbnails aside = index.MakeThumbnails(next, PhotoIndexPages::ThumbnailPlace::Aside, {}, progress);
    EXPECT_EQ(aside.names, (std::vector<std::string>{"0.jpg"}));
    // The disc being written keeps its own.
    EXPECT_EQ(SizeOfFile(staging + "/0.jpg"), (Size{150, 100}));
    EXPECT_TRUE(std::filesystem::exists(staging + "/1.jpg"));

    ASSERT_TRUE(index.TakeAsideThumbnails());
    EXPECT_EQ(SizeOfFile(staging + "/0.jpg"), (Size{100, 150}));
    EXPECT_FALSE(std::filesystem::exists(staging + "/1.jpg")); // nothing of the disc before stays
    EXPECT_FALSE(std::filesystem::exists(paths.NextThumbnailsFolder()));
    // Nothing made aside: nothing to take, and the staging site is left without thumbnails to be made again.
    EXPECT_FALSE(index.TakeAsideThumbnails());
}
