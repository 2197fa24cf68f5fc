#include <QImage>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

QImage Icon(const std::string& file) {
    return QImage(QStringLiteral(ORVANEL_RESOURCES "/icons/") + QString::fromStdString(file))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The square root of the mean squared difference of two pictures of one size, over every channel, 0 to 255.
double Difference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                sum += d * d;
        }
    return std::sqrt(sum / (4.0 * a.width() * a.height()));
}

class IconFiles : public ::testing::TestWithParam<const char*> {};

// The wizard's button icons: small pictures with a transparent surround, each with a twice as large picture
// (NAME@2x.png) for screens at twice the density.
TEST_P(IconFiles, AreSquareWithTransparentCornersAtBothDensities) {
    const std::string name = GetParam();
    for (const auto& [file, side] : {std::pair{name + ".png", 32}, std::pair{name + "@2x.png", 64}}) {
        SCOPED_TRACE(file);
        const QImage icon = Icon(file);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(side, side));
        const int last = side - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
        EXPECT_EQ(qAlpha(icon.pixel(side / 2, side / 2)), 255);
    }
}

// The large picture is the same drawing as the small one: brought down to 32 × 32 it differs from it only by the
// edges' smoothing, far less than from any other icon.
TEST_P(IconFiles, LargePictureIsTheSmallOnesDrawing) {
    const std::string name = GetParam();
    const QImage small = Icon(name + ".png");
    const QImage reduced = Icon(name + "@2x.png").scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_EQ(reduced.size(), small.size());
    const double same = Difference(small, reduced);
    EXPECT_LT(same, 12.0);
    for (const char* other : {"help", "back", "next", "exit", "print", "folder"}) {
        if (name != other) {
            EXPECT_GT(Difference(Icon(std::string(other) + ".png"), reduced), 2 * same) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Wizard, IconFiles, ::testing::Values("help", "back", "next", "exit", "print", "folder"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
