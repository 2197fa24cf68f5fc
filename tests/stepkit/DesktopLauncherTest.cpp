/*
 * Checks how QtDesktopLauncher opens the help page and web addresses through an injected opener.
 * FakeDesktop's opener records each URL it is given and returns a fixed answer. When the opener
 * succeeds, the launcher shows nothing of its own. When it fails, help falls back to a text
 * browser window and an address to a message box whose text can be selected. Asking again reuses
 * the one window or message rather than adding more.
 */
#include "stepkit/QtDesktopLauncher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Help page path, built by joining a string macro with the file name.
const std::string kHelp = ORVANEL_RESOURCES "/help.html";

// Stands in for the desktop: remembers what it was asked to open and answers `works`.
struct FakeDesktop {
    bool works = false;
    std::vector<QUrl> asked;
    QtDesktopLauncher::UrlOpener Opener() {
        // Captures this, so the FakeDesktop must outlive the launcher that holds the opener.
        return [this](const QUrl& url) {
            asked.push_back(url);
            return works;
        };
    }
};

} // namespace

TEST(DesktopLauncher, HelpGoesToTheDesktopWhenItCanOpenIt) {
    FakeDesktop desktop;
    desktop.works = true;
    QtDesktopLauncher launcher(kHelp, desktop.Opener());
    EXPECT_TRUE(launcher.OpenHelp());
    ASSERT_EQ(desktop.asked.size(), 1u);
    EXPECT_EQ(desktop.asked[0], QUrl::fromLocalFile(QString::fromStdString(kHelp)));
    // No fallback window is made when the desktop opened the page.
    EXPECT_EQ(launcher.HelpWindow(), nullptr);
}

TEST(DesktopLauncher, HelpShowsInAWindowOfItsOwnWhenTheDesktopCannot) {
    FakeDesktop desktop;
    QtDesktopLauncher launcher(kHelp, desktop.Opener());
    // OpenHelp returns true even though the desktop failed, because the page is shown in its own
    // window.
    EXPECT_TRUE(launcher.OpenHelp());
    EXPECT_EQ(desktop.asked.size(), 1u);
    QTextBrowser* window = launcher.HelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("helpWindow"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->source(), QUrl::fromLocalFile(QString::fromStdString(kHelp)));
    // "Escape" in the shown text proves the page's content was loaded, not just its address.
    EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("Escape")));

    // Asking again brings the same window forward instead of opening another.
    EXPECT_TRUE(launcher.OpenHelp());
    EXPECT_EQ(launcher.HelpWindow(), window);
    // Counts visible top-level widgets with that object name, to catch a second help window.
    int helpWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        helpWindows += w->objectName() == QStringLiteral("helpWindow") && w->isVisible();
    EXPECT_EQ(helpWindows, 1);
}

TEST(DesktopLauncher, AMissingHelpPageIsSaidSo) {
    FakeDesktop desktop;
    QtDesktopLauncher launcher("/nonexistent/orvanel/help.html", desktop.Opener());
    // A missing file makes OpenHelp return false, yet the window still opens and names the path.
    EXPECT_FALSE(launcher.OpenHelp());
    ASSERT_NE(launcher.HelpWindow(), nullptr);
    EXPECT_TRUE(launcher.HelpWindow()->isVisible());
    EXPECT_TRUE(launcher.HelpWindow()->toPlainText().contains(QStringLiteral("/nonexistent/orvanel/help.html")));
}

TEST(DesktopLauncher, AnAddressTheDesktopOpensShowsNoMessage) {
    FakeDesktop desktop;
    desktop.works = true;
    QtDesktopLauncher launcher(kHelp, desktop.Opener());
    EXPECT_TRUE(launcher.Open("https://www.orvanel.example/faq"));
    ASSERT_EQ(desktop.asked.size(), 1u);
    EXPECT_EQ(desktop.asked[0], QUrl(QStringLiteral("https://www.orvanel.example/faq")));
    // No message box is made when the desktop opened the address.
    EXPECT_EQ(launcher.LinkMessage(), nullptr);
}

// The user can still get there: the address is shown, and its text can be selected and copied.
TEST(DesktopLauncher, AnAddressTheDesktopCannotOpenIsShownToCopy) {
    FakeDesktop desktop;
    QtDesktopLauncher launcher(kHelp, desktop.Opener());
    EXPECT_FALSE(launcher.Open("https://www.orvanel.example/faq"));
    QMessageBox* box = launcher.LinkMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("linkMessage"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(QStringLiteral("https://www.orvanel.example/faq")));
    EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    // A second failure replaces the message rather than piling them up.
    EXPECT_FALSE(launcher.Open("https://www.orvanel.example/other"));
    // The second failure's message shows the second address.
    ASSERT_NE(launcher.LinkMessage(), nullptr);
    EXPECT_TRUE(launcher.LinkMessage()->text().contains(QStringLiteral("/other")));
    box = launcher.LinkMessage();
    // Clicks OK and processes events so the box closes before the test ends.
    box->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
}
