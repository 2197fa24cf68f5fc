#include "app/OrvanelApp.h"
#include "stepkit/StepFrame.h"
#include "wizard/WizardDriver.h"

#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"
#include "support/WizardWalker.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

struct Session {
    TempDir dir;
    AppPaths paths = AppPaths::InFolder(dir / "orvanel");
    ScriptedMessages messages;
    CountingLauncher help;
    FixedClock clock{{1, 2, 2027}};
    ScriptedFolderBrowser folders;
    SimulatedRecordingLibrary recorder;
};

TEST(WizardRun, FirstRunWalksFromWelcomeToExit) {
    Session run;
    run.dir.Write("photos/a.jpg", "x");
    run.dir.Write("photos/sub/b.png", "x");
    run.folders.Answer(run.dir / "photos");
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    Walker walker([](QWidget* w) {
        if (w->objectName() == "CChooseFiles") {
            Button(w, "nextButton")->click(); // refused: no folder yet
            Button(w, "changeFolderButton")->click();
        }
        if (w->objectName() == "CBurn") {
            Button(w, "createDiscButton")->click(); // the step closes by itself once the disc is written
            return;
        }
        Button(w, w->objectName() == "CBurnAnother" ? "exitButton" : "nextButton")->click();
    });

    EXPECT_FALSE(app.InitInstance());

    // The backup-type step closes itself on a first backup, and the drive step with one writer.
    EXPECT_EQ(walker.steps, (std::vector<std::string>{"CStartupScreen", "CChooseFiles", "CCreatePhotoIndex", "CBurn",
                                                      "CBurnAnother"}));
    EXPECT_EQ(walker.titles, (std::vector<std::string>{"Step 1.", "Step 2.", "Step 3.", "Step 4."}));
    ASSERT_EQ(run.messages.shown.size(), 1u);
    EXPECT_EQ(run.messages.shown[0].text.rfind("Before you can continue", 0), 0u);
    EXPECT_EQ(TempDir::Read(run.paths.SettingsFile()),
              " [Settings]\r\n LastBackup=1\r\n LastBackupDate=01/02/2027\r\n LastUsedBurner=/dev/sr0\r\n "
              "IndexTemplateRequired=0\r\n ImageFolder=" + // no templates in this data folder: no index

                  run.dir / "photos" +
                  "\r\n");
    ASSERT_EQ(run.recorder.WrittenDiscs().size(), 1u);
    EXPECT_EQ(run.recorder.WrittenDiscs()[0].files,
              (std::map<std::string, std::string>{{"/photos/a.jpg", run.dir / "photos/a.jpg"},
                                                  {"/sub/b.png", run.dir / "photos/sub/b.png"}}));
    // Leaving through the done step's exit committed what was written to the history.
    EXPECT_EQ(TempDir::Read(run.paths.LogFolder() + "dbTemp.txt"), "");
    EXPECT_EQ(TempDir::Read(run.paths.LogFolder() + "db.txt").size(), 2 * std::string("<FILE></FILE>").size() +
                                                                          (run.dir / "photos/a.jpg").size() +
                                                                          (run.dir / "photos/sub/b.png").size());
    EXPECT_EQ(app.Step(WizardDriver::kWelcome), nullptr);
}

// An empty settings file (what a first start on a full disk leaves) is made again as on a first start, and what
// killed writes left beside the settings and the history is cleared away.
TEST(WizardRun, FirstRunSettingsFileBytes) {
    Session run;
    run.dir.Write("orvanel/ORV.INI", "");
    const std::string leftovers[] = {run.dir.Write("orvanel/ORV.INI.orvanel-new", " [Settings]\r\n"),
                                     run.dir.Write("orvanel/LOG/db.txt.orvanel-new", "<FILE>/p/a.jpg</FILE>"),
                                     run.dir.Write("orvanel/LOG/dbTemp.txt.orvanel-new", "<FILE>/p/a.jpg</FILE>")};
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    Walker walker(
        [](QWidget* w) { Button(w, w->objectName() == "CChooseFiles" ? "backButton" : "nextButton")->click(); });
    app.InitInstance();
    EXPECT_EQ(walker.steps, (std::vector<std::string>{"CStartupScreen", "CChooseFiles"}));
    EXPECT_EQ(TempDir::Read(run.paths.SettingsFile()), " [Settings]\r\n LastUsedBurner=\r\n");
    for (const auto& leftover : leftovers)
        EXPECT_FALSE(std::filesystem::exists(leftover)) << leftover;
}

TEST(WizardRun, FolderExitEndsAndExistingSettingsAreKept) {
    Session run;
    const std::string settings =
        " [Settings]\r\n ImageFolder=" + run.dir / "[2019] Photos" + "\r\n LastUsedBurner=\r\n";
    run.dir.Write("orvanel/ORV.INI", settings);
    run.dir.Write("[2019] Photos/a.jpg", "x");
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    Walker walker(
        [](QWidget* w) { Button(w, w->objectName() == "CChooseFiles" ? "backButton" : "nextButton")->click(); });

    app.InitInstance();

    EXPECT_EQ(walker.steps, (std::vector<std::string>{"CStartupScreen", "CChooseFiles"}));
    EXPECT_EQ(app.StartupFolder(), run.dir / "[2019] Photos");
    EXPECT_EQ(TempDir::Read(run.paths.SettingsFile()), settings);
}

// A settings file far larger than any Orvanel writes is not read: the user is told once, by name, and the
// wizard ends before any step shows, leaving the file as it was.
TEST(WizardRun, OversizedSettingsFileIsNamedOnceAndEndsTheRun) {
    Session run;
    run.dir.Write("photos/a.jpg", "x");
    std::string settings = " [Settings]\r\n ImageFolder=" + run.dir / "photos" + "\r\n LastBackupDate=01/12/2026\r\n";
    settings.resize(2 * 1024 * 1024, ';');
    run.dir.Write("orvanel/ORV.INI", settings);
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    Walker walker(
        [](QWidget* w) { Button(w, w->objectName() == "CChooseFiles" ? "backButton" : "nextButton")->click(); });

    EXPECT_FALSE(app.InitInstance());

    EXPECT_TRUE(walker.steps.empty());
    ASSERT_EQ(run.messages.shown.size(), 1u);
    EXPECT_EQ(run.messages.shown[0].text,
              "Orvanel's settings file " + run.paths.SettingsFile() +
                  " is larger than 1 MB, so it is not a settings file Orvanel wrote. Please move it away and start "
                  "Orvanel again; Orvanel will then start with new settings.");
    EXPECT_EQ(run.messages.shown[0].icon, MessageService::Icon::Stop);
    EXPECT_TRUE(TempDir::Read(run.paths.SettingsFile()) == settings);
    EXPECT_EQ(app.Step(WizardDriver::kWelcome), nullptr);
}

} // namespace
