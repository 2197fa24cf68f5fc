/*
 * Tests a label meant to draw only its text over whatever lies behind it. The label sits on a
 * white band, and the test first asserts that the application's window colour is not white, so a
 * painted background would show. The first tests render with grab() and look for text pixels in
 * the default black and in a set colour. The last test reads the window's pixels from the screen
 * instead, because a fresh rendering cannot show text left behind when a long title is replaced by
 * a short one.
 */
#include "controls/CTransparentStatic.h"

#include "support/Screenshot.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A white title band holding a step title, as the step dialogs have it.
struct Band {
    // A white 400x60 band with the label placed 10 pixels in, so pixels around the text but inside
    // the label must stay white.
    Band() {
        band.setObjectName(QStringLiteral("titleBand"));
        band.setAutoFillBackground(true);
        QPalette pal = band.palette();
        pal.setColor(QPalette::Window, Qt::white);
        band.setPalette(pal);
        band.resize(400, 60);
        title = new CTransparentStatic(&band);
        title->setObjectName(QStringLiteral("title"));
        title->setGeometry(10, 10, 380, 40);
        QFont font(QStringLiteral("Verdana"));
        font.setPixelSize(13);
        font.setBold(true);
        title->setFont(font);
    }
    QWidget band;
    CTransparentStatic* title = nullptr;
};

// The bounds are inclusive through bottom() and right(), which for a QRect are one less than top
// plus height and left plus width.
int CountNonWhite(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++count;
    return count;
}

TEST(CTransparentStatic, DrawsBlackTextWithoutABackground) {
    // The application's window colour is not white: a label painting its own background would show it.
    ASSERT_NE(QApplication::palette().color(QPalette::Window), QColor(Qt::white));
    Band b;
    b.title->setText(QStringLiteral("Step 1."));
    EXPECT_EQ(b.title->TextColor(), QColor(Qt::black));
    const QImage image = b.band.grab().toImage();
    EXPECT_EQ(image.pixelColor(200, 30), QColor(Qt::white)); // inside the label, beside the text
    EXPECT_EQ(image.pixelColor(11, 48), QColor(Qt::white));
    bool black = false;
    // The text starts near the label's left edge, so its first 70 columns must hold a pure black
    // pixel; the search stops at the first one found.
    for (int x = 10; x < 80 && !black; ++x)
        for (int y = 10; y < 50 && !black; ++y)
            black = image.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_TRUE(black);
}

TEST(CTransparentStatic, DrawsInItsTextColour) {
    Band b;
    b.title->setText(QStringLiteral("Step 2."));
    b.title->SetTextColor(QColor(0, 0, 255));
    const QImage image = b.band.grab().toImage();
    bool blue = false;
    for (int x = 10; x < 80 && !blue; ++x)
        for (int y = 10; y < 50 && !blue; ++y)
            blue = image.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_TRUE(blue);
}

TEST(CTransparentStatic, ShorterTextLeavesNoTraceOfTheLongerOne) {
    Band b;
    b.title->setText(QStringLiteral("Step 3. Where do you keep your digital photographs?"));
    b.band.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.band));
    QCoreApplication::processEvents();
    // What is on the screen, not a fresh rendering: the window's own pixels.
    auto onScreen = [&] { return b.band.screen()->grabWindow(b.band.winId()).toImage(); };
    // This spans x 150 to 389 inside the label, an area the test expects only the long title to
    // reach.
    const QRect tail(150, 10, 240, 40);
    ASSERT_GT(CountNonWhite(onScreen(), tail), 0);

    b.title->setText(QStringLiteral("Step 4."));
    // Lets the repaint from setText reach the window before it is grabbed.
    QCoreApplication::processEvents();
    const QImage after = onScreen();
    EXPECT_EQ(CountNonWhite(after, tail), 0);
    EXPECT_GT(CountNonWhite(after, QRect(10, 10, 80, 40)), 0);
    Screenshot(&b.band, "transparent-title");
}

} // namespace
