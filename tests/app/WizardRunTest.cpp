#include "app/OrvanelApp.h"
#include "app/StepFrame.h"
#include "app/WizardDriver.h"

#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Walks the real wizard: whenever a new step is up, presses the button `choose` names for it.
class Walker {
public:
    explicit Walker(std::function<const char*(QWidget*)> choose) : choose_(std::move(choose)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
    }

    std::vector<std::string> steps;
    std::vector<std::string> titles;

private:
    void Tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == last_)
            return;
        last_ = w;
        steps.push_back(w->objectName().toStdString());
        if (auto* frame = qobject_cast<StepFrame*>(w))
            titles.push_back(frame->TitleText().section(QLatin1Char('\n'), 0, 0).toStdString());
        if (steps.size() > 40) {
            ADD_FAILURE() << "the wizard does not end";
            static_cast<QDialog*>(w)->done(QDialog::Rejected);
            return;
        }
        auto* button = w->findChild<QPushButton*>(QString::fromLatin1(choose_(w)));
        ASSERT_NE(button, nullptr) << w->objectName().toStdString();
        button->click();
    }

    std::function<const char*(QWidget*)> choose_;
    QTimer timer_;
    QWidget* last_ = nullptr;
};

TEST(WizardRun, FirstRunWalksFromWelcomeToExit) {
    TempDir dir;
    const AppPaths paths = AppPaths::InFolder(dir / "orvanel");
    ScriptedMessages messages;
    CountingHelp help;
    OrvanelApp app(paths, messages, help);
    Walker walker([](QWidget* w) { return w->objectName() == "CBurnAnother" ? "exitButton" : "nextButton"; });

    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(walker.steps, (std::vector<std::string>{"CStartupScreen", "CChooseFiles", "CChooseBackupType",
                                                      "CCreatePhotoIndex", "CChooseBurner", "CBurn",
                                                      "CBurnAnother"}));
    EXPECT_EQ(walker.titles,
              (std::vector<std::string>{"Step 1.", "Step 2.", "Step 3.", "Step 4.", "Step 5.", "Step 6."}));
    EXPECT_EQ(TempDir::Read(paths.SettingsFile()), " [Settings]\r\n LastUsedBurner=\r\n");
    EXPECT_TRUE(messages.shown.empty());
    // The dialogs are gone after the exit state.
    EXPECT_EQ(app.Dialog(WizardDriver::kWelcome), nullptr);
}

TEST(WizardRun, FolderExitEndsAndExistingSettingsAreKept) {
    TempDir dir;
    const AppPaths paths = AppPaths::InFolder(dir.Path());
    const std::string settings = " [Settings]\r\n ImageFolder=/home/me/[2019] Photos\r\n LastUsedBurner=\r\n";
    dir.Write("ORV.INI", settings);
    ScriptedMessages messages;
    CountingHelp help;
    OrvanelApp app(paths, messages, help);
    Walker walker([](QWidget* w) { return w->objectName() == "CChooseFiles" ? "backButton" : "nextButton"; });

    app.InitInstance();

    EXPECT_EQ(walker.steps, (std::vector<std::string>{"CStartupScreen", "CChooseFiles"}));
    EXPECT_EQ(app.StartupFolder(), "/home/me/[2019] Photos");
    EXPECT_EQ(TempDir::Read(dir / "ORV.INI"), settings);
}

} // namespace
