/*
 * Tests a picture preview control in two layers. First, the static sizing rules FitSize and
 * NeedsRefit are checked against parameter tables of sizes. Then the widget itself is placed in a
 * parent whose background is a fixed yellow, grabbed to an image and sampled pixel by pixel.
 * Unpainted space shows the parent's colour, while space beside a fitted picture is expected in
 * the button face colour. Pictures come either from files written into a TempDir through
 * LoadPicture, or from an image handed to SetPicture. A failed load must clear any earlier
 * picture. The last test checks the role, name and description a screen reader gets.
 */
#include "controls/PicturePreview.h"

#include "support/TempDir.h"

#include <QAccessible>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const QColor kLeft(200, 30, 30);
const QColor kRight(30, 30, 200);
const QColor kParentColour(250, 250, 0);

// A picture whose left half and right half differ, so that a mirrored or cut picture shows.
QImage TwoHalves(int width, int height) {
    // The whole image is filled with the right colour and the left half is painted over it; for an
    // odd width the left part is the smaller, so a width of 7 gives three left columns.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kRight);
    QPainter(&image).fillRect(0, 0, width / 2, height, kLeft);
    return image;
}

// ---- the fit rule ----

struct FitCase {
    // An empty fitted size is what FitSize is expected to give when either input is empty or a
    // scaled side rounds down to zero.
    QSize picture;
    QSize area;
    QSize fitted;
};

class PicturePreviewFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PicturePreviewFit, KeepsTheShapeAndRounds) {
    EXPECT_EQ(PicturePreview::FitSize(GetParam().picture, GetParam().area), GetParam().fitted);
}

// The scale is the smaller of the two ratios: 640x480 into 200x100 has ratios 0.3125 and 0.208, so
// the height fills 100; 200x100 into 201x100 has ratios 1.005 and 1.0, so the picture stays
// 200x100 rather than growing to 201 wide.
INSTANTIATE_TEST_SUITE_P(Sizes, PicturePreviewFit,
                         ::testing::Values(FitCase{QSize(100, 50), QSize(300, 300), QSize(300, 150)},  // enlarged, wide
                                           FitCase{QSize(50, 100), QSize(300, 300), QSize(150, 300)},  // enlarged, tall
                                           FitCase{QSize(640, 480), QSize(200, 100), QSize(133, 100)}, // 133.33 + 0.5
                                           FitCase{QSize(3, 2), QSize(100, 100), QSize(100, 67)},      // 66.67 + 0.5
                                           FitCase{QSize(7, 3), QSize(10, 10), QSize(10, 4)},          // 4.29 + 0.5
                                           FitCase{QSize(300, 300), QSize(300, 300), QSize(300, 300)}, // as it is
                                           FitCase{QSize(200, 100), QSize(201, 100), QSize(200, 100)}, // height decides
                                           FitCase{QSize(1000, 1), QSize(100, 100), QSize()},          // 0.1 + 0.5 is 0
                                           FitCase{QSize(0, 10), QSize(100, 100), QSize()},            // no picture
                                           FitCase{QSize(10, 10), QSize(0, 100), QSize()},             // no area
                                           FitCase{QSize(10, 10), QSize(100, 0), QSize()}));           // no area

struct RefitCase {
    QSize fitted;
    QSize area;
    bool refit;
};

class PicturePreviewRefit : public ::testing::TestWithParam<RefitCase> {};

TEST_P(PicturePreviewRefit, OnlyWhenItSticksOutOrIsSmallerBothWays) {
    EXPECT_EQ(PicturePreview::NeedsRefit(GetParam().fitted, GetParam().area), GetParam().refit);
}

// An area of 400x200 against a fitted 300x150 is larger both ways, so the picture is refitted
// upward; 400x150 is not, because its height equals the fitted height. An empty fitted size always
// asks for a refit.
INSTANTIATE_TEST_SUITE_P(Sizes, PicturePreviewRefit,
                         ::testing::Values(RefitCase{QSize(300, 150), QSize(300, 300), false},
                                           RefitCase{QSize(300, 150), QSize(300, 100), true},  // taller
                                           RefitCase{QSize(300, 150), QSize(250, 300), true},  // wider
                                           RefitCase{QSize(300, 150), QSize(400, 200), true},  // smaller both ways
                                           RefitCase{QSize(300, 150), QSize(400, 150), false}, // wider area only
                                           RefitCase{QSize(300, 150), QSize(300, 400), false}, // taller area only
                                           RefitCase{QSize(), QSize(300, 300), true}));

// ---- the control ----

struct Shown {
    // Any pixel the preview leaves unpainted shows kParentColour. The preview is a child of
    // parent, so the raw pointer needs no delete, and it covers the parent exactly.
    explicit Shown(QSize size) {
        parent.setObjectName(QStringLiteral("previewParent"));
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, kParentColour);
        parent.setPalette(pal);
        parent.resize(size);
        preview = new PicturePreview(&parent);
        preview->setObjectName(QStringLiteral("preview"));
        preview->setGeometry(QRect(QPoint(0, 0), size));
        parent.show();
    }
    // Grabs the parent rather than the preview, so the parent's colour around or under an empty
    // preview is in the image.
    QImage Grab() { return parent.grab().toImage(); }
    // The colour the tests expect in the space beside a fitted picture.
    QColor Face() const { return preview->palette().color(QPalette::Button); }

    QWidget parent;
    PicturePreview* preview = nullptr;
};

TEST(PicturePreview, ShowsAWidePictureAtTheTopLeftWithButtonFaceBelow) {
    TempDir dir;
    const QString path = QString::fromStdString(dir / "screenshot.bmp");
    ASSERT_TRUE(TwoHalves(100, 50).save(path, "BMP"));
    Shown shown(QSize(300, 300));
    ASSERT_TRUE(shown.preview->LoadPicture(path));
    EXPECT_EQ(shown.preview->PictureSize(), QSize(100, 50));
    EXPECT_EQ(shown.preview->FittedSize(), QSize(300, 150));

    const QImage image = shown.Grab();
    // Scaled by 3, the left half covers x 0 to 149, so x 140 and x 160 sit just either side of the
    // seam; rows from 150 down lie under the picture.
    EXPECT_EQ(image.pixelColor(5, 5), kLeft);
    EXPECT_EQ(image.pixelColor(294, 144), kRight);
    EXPECT_EQ(image.pixelColor(140, 75), kLeft);
    EXPECT_EQ(image.pixelColor(160, 75), kRight);
    for (const QPoint below : {QPoint(0, 150), QPoint(150, 225), QPoint(299, 299)})
        EXPECT_EQ(image.pixel(below), shown.Face().rgb()) << below.x() << "," << below.y();
}

TEST(PicturePreview, ShowsATallPictureWithButtonFaceToTheRight) {
    Shown shown(QSize(300, 200));
    shown.preview->SetPicture(TwoHalves(40, 80));
    // 40x80 in 300x200 has ratios 7.5 and 2.5, so the scale is 2.5 and the size is 100x200; from x
    // 100 on is beside the picture.
    EXPECT_EQ(shown.preview->FittedSize(), QSize(100, 200));
    const QImage image = shown.Grab();
    EXPECT_EQ(image.pixelColor(10, 100), kLeft);
    EXPECT_EQ(image.pixelColor(90, 100), kRight);
    for (const QPoint right : {QPoint(100, 0), QPoint(200, 100), QPoint(299, 199)})
        EXPECT_EQ(image.pixel(right), shown.Face().rgb()) << right.x() << "," << right.y();
}

TEST(PicturePreview, FollowsSizeChangesByTheRule) {
    Shown shown(QSize(300, 300));
    shown.preview->SetPicture(TwoHalves(100, 50));
    // Each new size and the size the picture is then shown at.
    const std::vector<std::pair<QSize, QSize>> steps = {
        {QSize(200, 200), QSize(200, 100)}, // sticks out: smaller
        {QSize(400, 200), QSize(400, 200)}, // smaller both ways: larger
        {QSize(400, 300), QSize(400, 200)}, // as wide as the area: stays
        {QSize(500, 100), QSize(200, 100)}, // taller than the area: smaller
    };
    // Starting from 300x150 in a 300x300 area: 200x200 gives ratios 2 and 4, so 200x100; 500x100
    // gives ratios 5 and 2, so 200x100.
    for (const auto& [size, fitted] : steps) {
        // The parent is resized too, so the grab covers the whole preview.
        shown.parent.resize(size);
        shown.preview->resize(size);
        EXPECT_EQ(shown.preview->FittedSize(), fitted) << size.width() << "x" << size.height();
        // A point two pixels inside the fitted corner lies in the right half, so this checks that
        // the painted picture really reaches the fitted size.
        EXPECT_EQ(shown.Grab().pixelColor(fitted.width() - 2, fitted.height() - 2), kRight);
    }
}

TEST(PicturePreview, PictureLoadedBeforeTheControlHasASizeIsFittedOnceItHasOne) {
    QWidget parent;
    auto* preview = new PicturePreview(&parent);
    preview->setObjectName(QStringLiteral("preview"));
    preview->resize(0, 0);
    preview->SetPicture(TwoHalves(100, 50));
    EXPECT_TRUE(preview->HasPicture());
    // With a zero-size control FitSize has no area, so the picture is kept but has no fitted size
    // until a resize with a real size meets NeedsRefit on the empty fitted size.
    EXPECT_TRUE(preview->FittedSize().isEmpty());
    parent.show();
    preview->resize(50, 50);
    // 50x50 gives ratios 0.5 and 1, so the fitted size is 50x25.
    EXPECT_EQ(preview->FittedSize(), QSize(50, 25));
}

// Encodes a small picture as PNG in memory, so it can be written under a .bmp name.
std::string PngBytes() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TwoHalves(10, 10).save(&buffer, "PNG");
    return bytes.toStdString();
}

// Missing writes no file; Png writes PngBytes and ignores the contents field.
enum class FileKind { Missing, Contents, Png };

struct BlankCase {
    const char* name;
    FileKind kind;
    std::string contents; // written to the file
};

class PicturePreviewBlank : public ::testing::TestWithParam<BlankCase> {};

TEST_P(PicturePreviewBlank, LeavesThePreviewBlank) {
    TempDir dir;
    const QString good = QString::fromStdString(dir / "good.bmp");
    ASSERT_TRUE(TwoHalves(100, 50).save(good, "BMP"));
    QString path = QString::fromStdString(dir / "picture.bmp");
    if (GetParam().kind != FileKind::Missing)
        dir.Write("picture.bmp", GetParam().kind == FileKind::Png ? PngBytes() : GetParam().contents);

    Shown shown(QSize(120, 90));
    ASSERT_TRUE(shown.preview->LoadPicture(good)); // a picture shown before goes away
    EXPECT_FALSE(shown.preview->LoadPicture(path));
    EXPECT_FALSE(shown.preview->HasPicture());
    EXPECT_TRUE(shown.preview->FittedSize().isEmpty());
    const QImage image = shown.Grab();
    // Every seventh pixel each way is sampled. An empty preview is expected to paint nothing, not
    // even button face, so every sample must be the parent's colour. ASSERT stops at the first
    // wrong pixel instead of reporting hundreds.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixelColor(x, y), kParentColour) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PicturePreviewBlank,
    ::testing::Values(BlankCase{"Missing", FileKind::Missing, ""}, BlankCase{"Empty", FileKind::Contents, ""},
                      BlankCase{"Text", FileKind::Contents, "not a picture at all"},
                      BlankCase{"TruncatedBitmap", FileKind::Contents, std::string("BM\x36\0\0\0\0\0", 8)},
                      BlankCase{"PngNamedBmp", FileKind::Png, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// To a screen reader the preview is a picture with the name its page gives it, which says so when it shows nothing.
TEST(PicturePreviewAccessible, IsANamedPictureThatSaysWhenItShowsNothing) {
    PicturePreview preview;
    preview.resize(120, 80);
    preview.setAccessibleName(QStringLiteral("Preview of the chosen style"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&preview);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Preview of the chosen style"));
    // With no picture and no empty description set, the description is the default text.
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("No picture"));

    preview.SetEmptyDescription(QStringLiteral("This style has no preview picture."));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("This style has no preview picture."));
    preview.SetPicture(TwoHalves(64, 32));
    // A shown picture gives an empty description while none has been set on the widget.
    EXPECT_EQ(iface->text(QAccessible::Description), QString());
    preview.setAccessibleDescription(QStringLiteral("Dark pages with a film strip"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Dark pages with a film strip"));
    preview.Clear();
    // After Clear, the empty description takes precedence over the accessible description set
    // while the picture was shown.
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("This style has no preview picture."));
}

} // namespace
