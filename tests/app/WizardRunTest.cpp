/*
 * Runs the whole OrvanelApp through InitInstance with an AppSession that provides a temporary
 * folder, scripted messages and folder answers, a clock and a simulated disc recorder. A Walker is
 * handed each step window and presses buttons found by object name, while it records the step
 * names and titles. Each test then checks the visible outcome: the steps shown, the messages, the
 * exact bytes of the settings file, the discs written, the history files and the catalogue. The
 * cases are: a first run, an unfinished backup resumed or left, damaged, empty or oversized
 * settings, and a data folder given on the command line.
 */
#include "app/CommandLine.h"
#include "app/OrvanelApp.h"
#include "base/SettingsFile.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/BackupHistory.h"
#include "stepkit/StepFrame.h"
#include "wizard/WizardDriver.h"

#include "support/AppSession.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"
#include "support/WizardWalker.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

using Session = AppSession;

TEST(WizardRun, FirstRunWalksFromWelcomeToExit) {
    Session run;
    run.dir.Write("photos/a.jpg", "x");
    run.dir.Write("photos/sub/b.png", "x");
    // The folder the chooser returns when changeFolderButton is pressed.
    run.folders.Answer(run.dir / "photos");
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    Walker walker([](QWidget* w) {
        // The first Next on the folder step comes before any folder is chosen. It is refused, and
        // that refusal is the one message checked below. The chooser then sets the folder, and the
        // click at the end of the callback moves on.
        if (w->objectName() == "CChooseFiles") {
            Button(w, "nextButton")->click(); // refused: no folder yet
            Button(w, "changeFolderButton")->click();
        }
        if (w->objectName() == "CBurn") {
            Button(w, "createDiscButton")->click(); // the step closes by itself once the disc is written
            return;
        }
        Button(w, w->objectName() == "DoneStep" ? "exitButton" : "nextButton")->click();
    });

    // Every run shown in this file ends with InitInstance returning false once the wizard closes.
    EXPECT_FALSE(app.InitInstance());

    // The backup-type step closes itself on a first backup, and the drive step with one writer.
    EXPECT_EQ(walker.steps, (std::vector<std::string>{"CStartupScreen", "CChooseFiles", "CCreatePhotoIndex", "CBurn",
                                                      "DoneStep"}));
    // Four titles for five steps: the welcome carries no step number.
    EXPECT_EQ(walker.titles, (std::vector<std::string>{"Step 1.", "Step 2.", "Step 3.", "Step 4."}));
    ASSERT_EQ(run.messages.shown.size(), 1u);
    EXPECT_EQ(run.messages.shown[0].text.rfind("Before you can continue", 0), 0u);
    // Each line starts with a blank and ends in CR LF. LastBackupDate comes from the session's
    // clock, and the recorder's only device is stored as LastUsedBurner.
    EXPECT_EQ(TempDir::Read(run.paths.SettingsFile()),
              " [Settings]\r\n LastBackup=1\r\n LastBackupDate=01/02/2027\r\n LastUsedBurner=/dev/sr0\r\n "
              "IndexTemplateRequired=0\r\n ImageFolder=" + // no templates in this data folder: no index

                  run.dir / "photos" +
                  "\r\n");
    ASSERT_EQ(run.recorder.WrittenDiscs().size(), 1u);
    // Each photo goes under the chosen folder's name on the disc, and the catalogue files are
    // copied from the disc catalogue folder.
    EXPECT_EQ(run.recorder.WrittenDiscs()[0].files,
              (std::map<std::string, std::string>{
                  {"/photos/a.jpg", run.dir / "photos/a.jpg"},
                  {"/photos/sub/b.png", run.dir / "photos/sub/b.png"},
                  {"/Orvanel Catalogue/catalogue.sqlite", run.paths.DiscCatalogueFolder() + "/catalogue.sqlite"},
                  {"/Orvanel Catalogue/catalogue.txt", run.paths.DiscCatalogueFolder() + "/catalogue.txt"}}));
    // The disc that passed its check is in the history.
    EXPECT_EQ(TempDir::Read(run.paths.LogFolder() + "dbTemp.txt"), "");
    // Each backed-up path is wrapped once in FILE tags. Two files give twice the tag pair's length
    // plus both path lengths, and dbTemp.txt is emptied once the disc is committed.
    EXPECT_EQ(TempDir::Read(run.paths.LogFolder() + "db.txt").size(), 2 * std::string("<FILE></FILE>").size() +
                                                                          (run.dir / "photos/a.jpg").size() +
                                                                          (run.dir / "photos/sub/b.png").size());
    // No step window is left once the run has ended.
    EXPECT_EQ(app.Step(StepId::Welcome), nullptr);
}

// A backup stopped after disc 1 of 2 (the run before this one): the start says so and offers to finish it. Yes goes
// from the welcome straight to the burn step and writes disc 2 alone; No leaves its photographs simply new.
struct StoppedAfterDiscOne : Session {
    // Writes both photos and keeps their full paths for the catalogue and the checks.
    std::string a = dir.Write("photos/a.jpg", "a");
    std::string b = dir.Write("photos/b.jpg", "b");
    std::int64_t backupId = 0;

    StoppedAfterDiscOne() {
        EXPECT_TRUE(paths.EnsureDataFolder());
        dir.Mkdir("orvanel/LOG");
        const SettingsFile settings(paths.SettingsFile());
        EXPECT_TRUE(settings.EnsureExists());
        EXPECT_TRUE(settings.SetImageFolder(dir / "photos"));
        EXPECT_TRUE(settings.SetLastBackupDate("30/01/2027"));
        EXPECT_TRUE(settings.SetLastBackup(BackupType::All));
        EXPECT_TRUE(settings.SetLastUsedBurner("/dev/sr0"));
        BackupCatalogue catalogue(paths.CatalogueFile());
        EXPECT_TRUE(catalogue.Open());
        BackupCatalogue::Backup backup;
        backup.date = "2027-01-30";
        backup.number = 1;
        backup.discs = 2;
        backup.folder = dir / "photos";
        // Disc 1 of 2 holds only a, and the last list also names b. The start later reports b as
        // the one photograph still to write.
        EXPECT_TRUE(catalogue.RecordDisc(backup, {1, "30012027_1_1OF2", "DVD+R", 100, "", ""},
                                         {{a, "photos/a.jpg", 1, 0, ""}},
                                         {{1, a, "photos/a.jpg", 1}, {2, b, "photos/b.jpg", 1}}));
        // Commits a to the history, as a passed first disc would.
        EXPECT_TRUE(BackupHistory(paths.LogFolder()).Commit({a}));
        backupId = backup.id;
    }
};

TEST(WizardRun, AnUnfinishedBackupIsOfferedAtTheStartAndFinished) {
    StoppedAfterDiscOne run;
    // Yes to the offer at the start.
    run.messages.Answer(MessageService::Answer::Yes);
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    Walker walker([](QWidget* w) {
        if (w->objectName() == "CBurn") {
            Button(w, "createDiscButton")->click();
            return;
        }
        Button(w, w->objectName() == "DoneStep" ? "exitButton" : "nextButton")->click();
    });
    EXPECT_FALSE(app.InitInstance());

    ASSERT_FALSE(run.messages.shown.empty());
    EXPECT_EQ(run.messages.shown[0].text,
              "Your backup of 30 January 2027 is not finished: disc 2 of 2 is still to be written (1 photograph)."
              "\n\nWould you like to finish it now? Click 'No' to start a new backup instead: the photographs not "
              "written yet then simply count as new.");
    // Yes skips the folder, type, index and drive steps.
    EXPECT_EQ(walker.steps, (std::vector<std::string>{"CStartupScreen", "CBurn", "DoneStep"}));
    const auto discs = run.recorder.WrittenDiscs();
    ASSERT_EQ(discs.size(), 1u);
    const auto& disc = discs[0];
    // Same date and backup number as disc 1, now 2OF2, and only b is written.
    EXPECT_EQ(disc.options.label, "30012027_1_2OF2");
    EXPECT_EQ(disc.files.count("/photos/b.jpg"), 1u);
    EXPECT_EQ(disc.files.count("/photos/a.jpg"), 0u);
    BackupCatalogue catalogue(run.paths.CatalogueFile());
    ASSERT_TRUE(catalogue.Open());
    // Nothing is left unfinished, and the history holds both photographs.
    EXPECT_FALSE(catalogue.LatestUnfinished());
    EXPECT_EQ(catalogue.HistoryPaths(), (std::set<std::string>{run.a, run.b}));
}

TEST(WizardRun, AnUnfinishedBackupLeftForANewOneIsNotOfferedAgain) {
    StoppedAfterDiscOne run;
    // No to the offer, then the walk exits at the folder step.
    run.messages.Answer(MessageService::Answer::No);
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    std::string folderStep;
    Walker walker([&](QWidget* w) {
        if (w->objectName() == "CChooseFiles") {
            folderStep = static_cast<StepFrame*>(w)->MessageText().toStdString();
            Button(w, "backButton")->click(); // Exit
            return;
        }
        Button(w, "nextButton")->click();
    });
    EXPECT_FALSE(app.InitInstance());
    // b, never written, counts as one new photograph since the last backup.
    EXPECT_EQ(folderStep.rfind("Since your last backup you have taken one photograph", 0), 0u) << folderStep;
    BackupCatalogue catalogue(run.paths.CatalogueFile());
    ASSERT_TRUE(catalogue.Open());
    EXPECT_FALSE(catalogue.LatestUnfinished());
    EXPECT_EQ(catalogue.Backups().size(), 1u); // its disc stays catalogued
}

// An empty settings file (what a first start on a full disk leaves) is made again as on a first start, and what
// killed writes left beside the settings and the history is cleared away.
TEST(WizardRun, FirstRunSettingsFileBytes) {
    Session run;
    // An empty file and three files left by interrupted writes, each with the .orvanel-new suffix.
    run.dir.Write("orvanel/ORV.INI", "");
    const std::string leftovers[] = {run.dir.Write("orvanel/ORV.INI.orvanel-new", " [Settings]\r\n"),
                                     run.dir.Write("orvanel/LOG/db.txt.orvanel-new", "<FILE>/p/a.jpg</FILE>"),
                                     run.dir.Write("orvanel/LOG/dbTemp.txt.orvanel-new", "<FILE>/p/a.jpg</FILE>")};
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    Walker walker(
        [](QWidget* w) { Button(w, w->objectName() == "CChooseFiles" ? "backButton" : "nextButton")->click(); });
    app.InitInstance();
    EXPECT_EQ(walker.steps, (std::vector<std::string>{"CStartupScreen", "CChooseFiles"}));
    // Rebuilt with the same bytes that SettingsFile::EnsureExists writes on a first start.
    EXPECT_EQ(TempDir::Read(run.paths.SettingsFile()), " [Settings]\r\n LastUsedBurner=\r\n");
    for (const auto& leftover : leftovers)
        EXPECT_FALSE(std::filesystem::exists(leftover)) << leftover;
}

TEST(WizardRun, FolderExitEndsAndExistingSettingsAreKept) {
    Session run;
    // A folder name with brackets and spaces must come back unchanged, both in the file and in
    // StartupFolder.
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

// A settings file Orvanel cannot read (emptied beside a history, binary, or without its section) is kept aside, the
// user is told, and the backup history stays as it is although the backup starts as a first one.
TEST(WizardRun, UnreadableSettingsAreKeptAsideAndTheHistoryStays) {
    const std::string history = "<FILE>/p/a.jpg</FILE><FILE>/p/b.jpg</FILE>";
    // The explicit length 8 keeps the embedded zero bytes that a C string would cut off. The three
    // cases are empty, binary, and a file whose section is not Settings.
    for (const std::string& unreadable : {std::string(), std::string("\x7f" "ELF\0\0\x01\x02", 8),
                                          std::string(" [Other]\r\n ImageFolder=/p\r\n")}) {
        SCOPED_TRACE(testing::PrintToString(unreadable));
        // A fresh session for each case, so no case sees files left by another.
        Session run;
        run.dir.Write("orvanel/ORV.INI", unreadable);
        run.dir.Write("orvanel/LOG/db.txt", history);
        OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
        Walker walker(
            [](QWidget* w) { Button(w, w->objectName() == "CChooseFiles" ? "backButton" : "nextButton")->click(); });
        app.InitInstance();
        EXPECT_EQ(walker.steps, (std::vector<std::string>{"CStartupScreen", "CChooseFiles"}));
        ASSERT_FALSE(run.messages.shown.empty());
        EXPECT_EQ(run.messages.shown[0].text, "Orvanel could not read its settings file " + run.paths.SettingsFile() +
                                                  ", so it starts with new settings and asks for your photo folder "
                                                  "again. The old file is kept as " +
                                                  run.paths.SettingsFile() +
                                                  ".unreadable. Your backup history is kept as it was.");
        // The unreadable bytes are moved aside unchanged, new settings are written, and db.txt is
        // neither changed nor renamed.
        EXPECT_EQ(TempDir::Read(run.paths.SettingsFile() + ".unreadable"), unreadable);
        EXPECT_EQ(TempDir::Read(run.paths.SettingsFile()), " [Settings]\r\n LastUsedBurner=\r\n");
        EXPECT_EQ(TempDir::Read(run.paths.LogFolder() + "db.txt"), history);
        EXPECT_FALSE(std::filesystem::exists(run.paths.LogFolder() + "db.txt.old"));
    }
}

// A settings file far larger than any Orvanel writes is not read: the user is told once, by name, and the
// wizard ends before any step shows, leaving the file as it was.
TEST(WizardRun, OversizedSettingsFileIsNamedOnceAndEndsTheRun) {
    Session run;
    run.dir.Write("photos/a.jpg", "x");
    std::string settings = " [Settings]\r\n ImageFolder=" + run.dir / "photos" + "\r\n LastBackupDate=01/12/2026\r\n";
    // Pads the file to 2 MiB with ';', over the 1 MB limit that the message names.
    settings.resize(2 * 1024 * 1024, ';');
    run.dir.Write("orvanel/ORV.INI", settings);
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    Walker walker(
        [](QWidget* w) { Button(w, w->objectName() == "CChooseFiles" ? "backButton" : "nextButton")->click(); });

    EXPECT_FALSE(app.InitInstance());

    // No step is shown at all, and the file is left byte for byte.
    EXPECT_TRUE(walker.steps.empty());
    ASSERT_EQ(run.messages.shown.size(), 1u);
    EXPECT_EQ(run.messages.shown[0].text,
              "Orvanel's settings file " + run.paths.SettingsFile() +
                  " is larger than 1 MB, so it is not a settings file Orvanel wrote. Please move it away and start "
                  "Orvanel again; Orvanel will then start with new settings.");
    EXPECT_EQ(run.messages.shown[0].icon, MessageService::Icon::Stop);
    EXPECT_TRUE(TempDir::Read(run.paths.SettingsFile()) == settings);
    EXPECT_EQ(app.Step(StepId::Welcome), nullptr);
}

// An installed copy started with --data-dir: the wizard reads its resources from <prefix>/share/orvanel and writes
// everything (settings, history, the photo index staging folder) into the folder given, nothing into the user's
// usual data folder. Every window carries the application's icon, with a picture for each size it comes in.
TEST(WizardRun, DataDirFromTheCommandLineHoldsEverythingTheWizardWrites) {
    TempDir dir;
    std::filesystem::create_directories(dir / "usr/share");
    // Points <prefix>/share/orvanel at the built resources, so the layout under dir looks like an
    // installed copy.
    std::filesystem::create_directory_symlink(ORVANEL_RESOURCES, dir / "usr/share/orvanel");
    const std::string usual = dir / "xdg";
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdgBefore = savedXdg ? savedXdg : "";
    // Redirects the usual data folder under dir, so any write there shows up as dir/xdg existing.
    setenv("XDG_DATA_HOME", usual.c_str(), 1);
    const CommandLine line = CommandLine::Parse(
        {QStringLiteral("orvanel"), QStringLiteral("--data-dir"), QString::fromStdString(dir / "profile")});
    ASSERT_TRUE(line.RunWizard());
    const AppPaths paths = line.Paths(dir / "usr/bin/orvanel");

    Session run;
    run.dir.Write("photos/a.jpg", "x");
    run.folders.Answer(run.dir / "photos");
    // Clears any icon set before, so the check below sees only the icon the app itself sets.
    QApplication::setWindowIcon(QIcon());
    OrvanelApp app(paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    std::vector<std::string> withoutIcon;
    Walker walker([&](QWidget* w) {
        if (w->windowIcon().isNull())
            withoutIcon.push_back(w->objectName().toStdString());
        // The property marks the window, so the folder chooser is used only on the first showing
        // of that window.
        if (w->objectName() == "CChooseFiles" && w->property("chosen").isNull()) {
            w->setProperty("chosen", true);
            Button(w, "changeFolderButton")->click();
        }
        if (w->objectName() == "CBurn") {
            Button(w, "createDiscButton")->click();
            return;
        }
        Button(w, w->objectName() == "DoneStep" ? "exitButton" : "nextButton")->click();
    });
    app.InitInstance();
    // Restores XDG_DATA_HOME before the checks, so a failed assertion cannot leave it changed.
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(walker.steps.back(), "DoneStep");
    EXPECT_EQ(paths.ResourceFolder(), dir / "usr/share/orvanel");
    for (const std::string written : {"ORV.INI", "LOG/db.txt", "LOG/dbTemp.txt", "Photo Index Files"})
        EXPECT_TRUE(std::filesystem::exists(dir / "profile/" + written)) << written;
    EXPECT_NE(TempDir::Read(dir / "profile/ORV.INI").find("ImageFolder=" + run.dir / "photos"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(usual));
    EXPECT_FALSE(std::filesystem::exists(dir / "usr/bin"));

    EXPECT_EQ(withoutIcon, std::vector<std::string>{});
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 64, 128, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    // A 32×32 request at device pixel ratio 2 must give a 64×64 pixmap.
    EXPECT_EQ(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64)); // sharp at twice the density
}

} // namespace
