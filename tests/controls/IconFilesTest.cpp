#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace {

class IconFiles : public ::testing::TestWithParam<const char*> {};

// The wizard's button icons: small pictures with a transparent surround.
TEST_P(IconFiles, AreThirtyTwoSquareWithTransparentCorners) {
    const QImage icon(QStringLiteral(ORVANEL_RESOURCES "/icons/") + QString::fromLatin1(GetParam()));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_TRUE(icon.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);
}

INSTANTIATE_TEST_SUITE_P(Wizard, IconFiles,
                         ::testing::Values("help.png", "back.png", "next.png", "exit.png", "print.png", "folder.png"),
                         [](const auto& info) {
                             const std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
