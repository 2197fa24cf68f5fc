/*
 * Tests the first two wizard steps. CChooseFiles shows the photo folder, counts what is new or
 * changed, and lets the folder be chosen or changed. CChooseBackupType offers backing up all
 * photographs or only the new ones. Each test sets up a TestWizard with a temporary folder,
 * settings, a history in orvanel/LOG/db.txt and sometimes catalogue records, then runs the step
 * modally while a callback reads its texts and presses its buttons. Answers for message boxes and
 * the folder picker are queued beforehand and used in order. Results are read from the shared run
 * state, the settings and the log files.
 */
#include "base/IniFile.h"
#include "base/SettingsFile.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/FileRecord.h"
#include "catalogue/ui/CChooseBackupType.h"
#include "catalogue/ui/CChooseFiles.h"

#include "stepkit/WizardIcons.h"
#include "support/ModalScript.h"
#include "support/Screenshot.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"
#include "support/TestWizard.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Adds setup helpers for a photo folder, its history and catalogue records to TestWizard.
struct Wizard : TestWizard {
    // A photo folder of `photos` files with a history that records the first `recorded` of them.
    void WithHistory(int photos, int recorded) {
        // Paths are appended with AppendTo so the history has the record form the step reads. The
        // photos are IMG_0 to IMG_(photos-1), each holding the 1 byte "x".
        std::string history;
        for (int i = 0; i < photos; ++i) {
            const std::string path = dir.Write("photos/IMG_" + std::to_string(i) + ".jpg", "x");
            if (i < recorded)
                FileRecord::AppendTo(history, path);
        }
        // Setting a LastBackupDate marks this as a later backup, so the step counts new
        // photographs instead of starting a fresh history.
        dir.Write("orvanel/LOG/db.txt", history);
        Set("ImageFolder", dir / "photos");
        Set("LastBackupDate", "01/12/2026");
        Set("LastBackup", "1");
    }
    // Records in the catalogue that photograph `i` went onto a disc when it had `size` bytes.
    void CatalogueAs(int i, std::uint64_t size) {
        // Each call records one more backup; NextBackupNumber gives the next number for the date,
        // so repeated calls record separate backups.
        BackupCatalogue catalogue(paths.CatalogueFile());
        ASSERT_TRUE(catalogue.Open()) << catalogue.Error();
        BackupCatalogue::Backup backup;
        backup.date = "2026-12-01";
        backup.number = catalogue.NextBackupNumber(backup.date);
        backup.discs = 1;
        const std::string photo = dir / ("photos/IMG_" + std::to_string(i) + ".jpg");
        // Stored with the given size, modified time 0 and no SHA-256. A size other than the file's
        // 1 byte, such as 5, makes the photograph count as changed.
        ASSERT_TRUE(catalogue.RecordDisc(backup, {1, "01122026_1_1OF1", "DVD+R", 100, "", ""},
                                         {{photo, "photos/IMG.jpg", size, 0, ""}}));
    }
};

// Holds what the callback read while the step was on screen.
struct Seen {
    QString title, message, folder, change;
    bool allVisible = false, onlyNewVisible = false, onlyNewChecked = false;
};

// Runs step 1 and reads its texts and takes a screenshot before acting. If act left the dialog
// open, Back is pressed so the modal run ends; the step's result is not used.
Seen ShowFolderStep(Wizard& w, CChooseFiles& step, const std::function<void(QWidget*)>& act) {
    Seen seen;
    RunModal([&] { return step.RunStep("1"); },
             [&](QWidget* d) {
                 seen = {step.TitleText(), step.MessageText(), step.FolderText(), step.ChangeFolderButton()->text()};
                 Screenshot(d, "folder-step");
                 act(d);
                 if (d->isVisible())
                     ClickChild<QPushButton>(d, "backButton");
             });
    (void)w;
    return seen;
}

// No LastBackupDate is set, so this is a first backup: the text asks for a folder, the folder
// button says Choose, and Back reads Exit.
TEST(CChooseFiles, FirstBackupAsksForAFolder) {
    Wizard w;
    w.dir.Write("orvanel/LOG/db.txt", "<FILE>/stale.jpg</FILE>");
    CChooseFiles step(w.context);
    const Seen seen = ShowFolderStep(w, step, [](QWidget* d) { ClickChild<QPushButton>(d, "nextButton"); });
    EXPECT_EQ(seen.title, QStringLiteral("Step 1.\n\nWhere do you keep your digital photographs?"));
    EXPECT_TRUE(seen.message.startsWith(QStringLiteral("It appears you are creating your first backup.")));
    EXPECT_EQ(seen.folder, QStringLiteral("[No folder specified]"));
    EXPECT_EQ(seen.change, QStringLiteral("&Choose Folder"));
    EXPECT_EQ(step.BackButton()->text(), QStringLiteral("E&xit"));
    // Next without a folder is refused.
    ASSERT_EQ(w.messages.shown.size(), 1u);
    EXPECT_EQ(w.messages.shown[0].text.rfind("Before you can continue you need to specify", 0), 0u);
    EXPECT_EQ(w.messages.shown[0].caption, "Orvanel");
    EXPECT_EQ(TempDir::Read(w.paths.LogFolder() + "db.txt"), ""); // a first backup starts a new history
}

// The message counts photos minus recorded, with singular wording for one and its own text when
// none are new.
TEST(CChooseFiles, CountsNewPhotographs) {
    const struct {
        int photos, recorded;
        const char* start;
    } cases[] = {
        {6, 1, "Since your last backup you have taken 5 photographs and placed them"},
        {2, 1, "Since your last backup you have taken one photograph and placed it"},
        {3, 3, "No new files have been created in your designated digital photograph folder"},
    };
    for (const auto& c : cases) {
        Wizard w;
        w.WithHistory(c.photos, c.recorded);
        CChooseFiles step(w.context);
        const Seen seen = ShowFolderStep(w, step, [](QWidget*) {});
        EXPECT_TRUE(seen.message.startsWith(QString::fromLatin1(c.start))) << seen.message.toStdString();
        // The button that goes on is Next: the text names no other.
        EXPECT_TRUE(seen.message.contains(QStringLiteral("click 'Next' to continue"), Qt::CaseInsensitive));
        EXPECT_FALSE(seen.message.contains(QStringLiteral("'OK'")));
        EXPECT_EQ(seen.change, QStringLiteral("&Change Folder"));
        EXPECT_EQ(seen.folder, QString::fromStdString(w.dir / "photos"));
        // The listing is the run's, in memory, and the pending list file holds the same.
        EXPECT_EQ(w.run.listedPhotos.size(), static_cast<std::size_t>(c.photos));
        const std::string file = TempDir::Read(w.paths.LogFolder() + "dbTemp.txt");
        const auto pending = FileRecord::Paths(file);
        EXPECT_EQ(std::vector<std::string>(pending.begin(), pending.end()), w.run.listedPhotos);
        // So is what the count found new, for the burn step to take.
        ASSERT_TRUE(w.run.newPhotos.has_value());
        // For example, 6 photos with 1 recorded leave 5 paths in newPhotos.
        EXPECT_EQ(w.run.newPhotos->size(), static_cast<std::size_t>(c.photos - c.recorded));
    }
}

// Each change attempt first warns that the history will be lost, and No keeps the folder. The
// first click gets No. The second gets Yes and picks "empty", which is refused with a box. The
// warning comes again, is answered Yes, and "new" is picked and confirmed. That gives the five
// boxes checked below.
TEST(CChooseFiles, ChangingAFolderWithHistoryAsksFirstAndRefusesAFolderWithoutPhotos) {
    Wizard w;
    w.WithHistory(3, 3);
    w.dir.Write("empty/notes.txt", "x");
    w.dir.Write("new/a.JPEG", "x");
    w.messages.Answer(MessageService::Answer::No);  // first try: not sure after all
    w.messages.Answer(MessageService::Answer::Yes); // second try
    w.messages.Answer(MessageService::Answer::Yes); // asked again after the refusal
    w.folders.Answer(w.dir / "empty");
    w.folders.Answer(w.dir / "new");
    CChooseFiles step(w.context);
    // Cleared first so the final check shows this change set it.
    w.run.folderPicked = false;
    QString afterNo, folderAfter, messageAfter;
    ShowFolderStep(w, step, [&](QWidget* d) {
        ClickChild<QPushButton>(d, "changeFolderButton");
        afterNo = step.FolderText();
        ClickChild<QPushButton>(d, "changeFolderButton");
        folderAfter = step.FolderText();
        messageAfter = step.MessageText();
    });
    EXPECT_EQ(afterNo, QString::fromStdString(w.dir / "photos"));
    // Both picker openings start at the current folder, including the one after the refusal.
    EXPECT_EQ(w.folders.starts, (std::vector<std::string>{w.dir / "photos", w.dir / "photos"}));
    EXPECT_TRUE(w.folders.AllUsed());
    std::vector<std::string> texts;
    for (const auto& m : w.messages.shown)
        texts.push_back(m.text.substr(0, 30));
    EXPECT_EQ(texts, (std::vector<std::string>{"Changing this folder will lose", "Changing this folder will lose",
                                               "The folder you have selected d", "Changing this folder will lose",
                                               "Your backup history has been d"}));
    EXPECT_EQ(folderAfter, QString::fromStdString(w.dir / "new"));
    EXPECT_EQ(messageAfter, QStringLiteral("You have changed the location from which your digital photoraphs will be "
                                           "backed up. Click 'Next' to continue."));
    EXPECT_EQ(w.Get("ImageFolder"), w.dir / "new");
    EXPECT_TRUE(w.run.folderPicked);
}

// The designated folder is not there, as when it is on a disk that is not connected: it was moved away after
// the last backup.
void Disconnect(Wizard& w) {
    // Leaves ImageFolder naming a path that no longer exists.
    std::filesystem::rename(w.dir / "photos", w.dir / "unplugged");
}

// The start shared by both rows; each row adds the name of the button that chooses another folder.
const QString kCannotFind = QStringLiteral("Orvanel cannot find your photo folder. It may be on a disk that is not "
                                           "connected.\n\nPlease connect the disk and click 'Next', or click ");

// Said in the step, not in a box, and Next does not lead into a backup of an empty list.
TEST(CChooseFiles, MissingFolderIsSaidInTheStepAndNextIsRefused) {
    // Rows for a later and a first backup: the button text and the name in the message switch
    // between Change Folder and Choose Folder.
    const struct {
        bool firstBackup;
        const char* button;
        const char* named;
    } cases[] = {{false, "&Change Folder", "'Change Folder'"}, {true, "&Choose Folder", "'Choose Folder'"}};
    for (const auto& c : cases) {
        Wizard w;
        w.WithHistory(3, 1);
        if (c.firstBackup)
            w.Set("LastBackupDate", "");
        Disconnect(w);
        CChooseFiles step(w.context);
        // 99 makes the check fail if the callback never ran.
        std::size_t boxesBeforeNext = 99;
        bool stillShown = false;
        const Seen seen = ShowFolderStep(w, step, [&](QWidget* d) {
            boxesBeforeNext = w.messages.shown.size();
            ClickChild<QPushButton>(d, "nextButton");
            stillShown = d->isVisible();
        });
        // No box appears before Next; Next raises exactly one box and the step stays up. The
        // folder text still shows the missing path, the pending list is empty and the setting is
        // unchanged.
        EXPECT_EQ(boxesBeforeNext, 0u) << c.button;
        EXPECT_EQ(seen.message,
                  kCannotFind + QString::fromLatin1(c.named) + QStringLiteral(" to choose another folder."))
            << c.button;
        EXPECT_EQ(seen.change, QString::fromLatin1(c.button));
        EXPECT_EQ(seen.folder, QString::fromStdString(w.dir / "photos"));
        EXPECT_TRUE(stillShown) << c.button;
        ASSERT_EQ(w.messages.shown.size(), 1u) << c.button;
        EXPECT_EQ(w.messages.shown[0].text, "Orvanel still cannot find your photo folder " + w.dir / "photos" +
                                                ", so there is nothing to back up. Please connect the disk it is on "
                                                "and click 'Next' again, or click " +
                                                c.named + " to choose another folder.");
        EXPECT_EQ(TempDir::Read(w.paths.LogFolder() + "dbTemp.txt"), "");
        EXPECT_EQ(w.Get("ImageFolder"), w.dir / "photos");
    }
}

// Once the disk is connected, Next lists the folder and shows what is new; another folder can be chosen as ever.
TEST(CChooseFiles, MissingFolderGoesOnOnceBackOrReplaced) {
    // mend repairs the missing folder while the step is running. When the disk is reconnected, the
    // first Next lists it and stays up showing 2 new photos (3 minus 1), and the second goes on.
    // When another folder is chosen, the history loss is confirmed and a single Next goes on.
    const struct {
        const char* name;
        std::function<void(Wizard&, QWidget*)> mend;
        bool firstNextLists; // the step stays up and shows what it found
        const char* start;   // of the step's text before the Next that goes on
    } cases[] = {
        {"disk connected", [](Wizard& w, QWidget*) { std::filesystem::rename(w.dir / "unplugged", w.dir / "photos"); },
         true, "Since your last backup you have taken 2 photographs"},
        {"another folder chosen",
         [](Wizard& w, QWidget* d) {
             w.dir.Write("new/a.jpg", "x");
             w.messages.Answer(MessageService::Answer::Yes); // lose the history
             w.folders.Answer(w.dir / "new");
             ClickChild<QPushButton>(d, "changeFolderButton");
         },
         false, "You have changed the location"},
    };
    for (const auto& c : cases) {
        Wizard w;
        w.WithHistory(3, 1);
        Disconnect(w);
        CChooseFiles step(w.context);
        QString beforeLastNext;
        // No box may mention "cannot find", since both rows mend the folder before Next.
        const StepResult result = RunModal([&] { return step.RunStep("1"); },
                                           [&](QWidget* d) {
                                               c.mend(w, d);
                                               if (c.firstNextLists) {
                                                   ClickChild<QPushButton>(d, "nextButton");
                                                   EXPECT_TRUE(d->isVisible()) << c.name;
                                               }
                                               beforeLastNext = step.MessageText();
                                               ClickChild<QPushButton>(d, "nextButton");
                                           });
        EXPECT_EQ(result, StepResult::Ok) << c.name;
        EXPECT_TRUE(beforeLastNext.startsWith(QString::fromLatin1(c.start))) << beforeLastNext.toStdString();
        for (const auto& m : w.messages.shown)
            EXPECT_EQ(m.text.find("cannot find"), std::string::npos) << c.name << ": " << m.text;
    }
}

// A photograph changed since its disc counts again, and both steps say so.
TEST(CChooseFiles, ChangedPhotographsCountAsNewOrChanged) {
    // IMG_0 was catalogued at 5 bytes and now has 1, so it counts as changed. With all 3 recorded
    // it is the only one; with 2 recorded, IMG_2 is new as well, giving 2 with 1 changed.
    const struct {
        int photos, recorded;
        const char* start;
    } cases[] = {
        {3, 3, "One photograph has changed in your designated backup folder since your last backup."},
        {3, 2, "2 photographs are new or changed (1 of them changed) in your designated backup folder"},
    };
    for (const auto& c : cases) {
        Wizard w;
        w.WithHistory(c.photos, c.recorded);
        w.CatalogueAs(0, 5); // it had 5 bytes then, and 1 now
        w.CatalogueAs(1, 1); // as it was
        CChooseFiles step(w.context);
        const Seen seen = ShowFolderStep(w, step, [](QWidget*) {});
        EXPECT_TRUE(seen.message.startsWith(QString::fromLatin1(c.start))) << seen.message.toStdString();
        EXPECT_TRUE(seen.message.contains(QStringLiteral("click 'Next' to continue"), Qt::CaseInsensitive));
    }
}

// Runs step 2, reads its texts and choices, names the screenshot by whether the choices were
// shown, and presses Next; result receives the step's result.
Seen ShowTypeStep(Wizard& w, CChooseBackupType& step, StepResult& result) {
    Seen seen;
    result = RunModal([&] { return step.RunStep("2"); },
                      [&](QWidget* d) {
                          seen.title = step.TitleText();
                          seen.message = step.MessageText();
                          seen.allVisible = step.AllFilesChoice()->isVisible();
                          seen.onlyNewVisible = step.OnlyNewChoice()->isVisible();
                          seen.onlyNewChecked = step.OnlyNewChoice()->isChecked();
                          Screenshot(d, seen.allVisible ? "backup-type-step" : "backup-type-step-none-new");
                          ClickChild<QPushButton>(d, "nextButton");
                      });
    (void)w;
    return seen;
}

// 6 photos with 1 recorded leave 5 new. Both choices are shown with only-new preselected, and Next
// keeps OnlyNew.
TEST(CChooseBackupType, FiveNewProposesOnlyNew) {
    Wizard w;
    w.WithHistory(6, 1);
    CChooseBackupType step(w.context);
    StepResult result = StepResult::Cancel;
    const Seen seen = ShowTypeStep(w, step, result);
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_EQ(seen.title, QStringLiteral("Step 2.\n\nWhich files would you like to include in this backup?"));
    EXPECT_EQ(seen.message,
              QStringLiteral("5 new photographs have been taken since your last backup. What would you like to do?"));
    EXPECT_TRUE(seen.allVisible && seen.onlyNewVisible && seen.onlyNewChecked);
    EXPECT_EQ(w.run.backupType, BackupType::OnlyNew);
    EXPECT_FALSE(w.run.typeStepSkipped);
}

// IMG_3 is new and IMG_0 (catalogued at 5 bytes) changed, giving 2 with 1 changed; the only-new
// choice is relabelled to name changed photographs.
TEST(CChooseBackupType, ChangedPhotographsAreOfferedAsNewOrChanged) {
    Wizard w;
    w.WithHistory(4, 3);
    w.CatalogueAs(0, 5);
    CChooseBackupType step(w.context);
    StepResult result = StepResult::Cancel;
    const Seen seen = ShowTypeStep(w, step, result);
    EXPECT_EQ(seen.message, QStringLiteral("2 photographs are new or changed (1 of them changed) since your last "
                                           "backup. What would you like to do?"));
    EXPECT_EQ(step.OnlyNewChoice()->text(), QStringLiteral("&Only backup the new or changed photograph(s)."));
    EXPECT_TRUE(seen.onlyNewChecked);
}

// Picking the all-files choice before Next sets BackupType::All; with one new photograph the
// message is singular.
TEST(CChooseBackupType, ChoosingAllFilesSetsTypeOne) {
    Wizard w;
    w.WithHistory(2, 1);
    CChooseBackupType step(w.context);
    QString message;
    RunModal([&] { return step.RunStep("2"); },
             [&](QWidget* d) {
                 message = step.MessageText();
                 step.AllFilesChoice()->click();
                 ClickChild<QPushButton>(d, "nextButton");
             });
    EXPECT_EQ(message,
              QStringLiteral("1 new photograph has been taken since your last backup. What would you like to do?"));
    EXPECT_EQ(w.run.backupType, BackupType::All);
}

// With nothing new the title changes, both choices are hidden, and Next sets All.
TEST(CChooseBackupType, NoneNewBacksUpEverything) {
    Wizard w;
    w.WithHistory(3, 3);
    CChooseBackupType step(w.context);
    StepResult result = StepResult::Cancel;
    const Seen seen = ShowTypeStep(w, step, result);
    EXPECT_EQ(seen.title, QStringLiteral("Step 2.\n\nBackup all files?"));
    EXPECT_EQ(seen.message,
              QStringLiteral("No new photographs have been taken since your last backup. If you continue, "
                             "all your photographs will be included in this backup."));
    EXPECT_FALSE(seen.allVisible);
    EXPECT_FALSE(seen.onlyNewVisible);
    EXPECT_EQ(w.run.backupType, BackupType::All);
}

// The folder went between the two steps: nothing was counted, so neither "only new" nor "none new" is offered.
TEST(CChooseBackupType, MissingFolderShowsNoCountAndNoChoices) {
    // With 1 or 3 recorded the view is the same, so nothing is counted. backupType starts as
    // OnlyNew to show that going back leaves it unchanged.
    for (const int recorded : {1, 3}) {
        Wizard w;
        w.WithHistory(3, recorded);
        w.run.backupType = BackupType::OnlyNew;
        Disconnect(w);
        CChooseBackupType step(w.context);
        Seen seen;
        std::size_t boxesBeforeNext = 99;
        bool stillShown = false;
        const StepResult result = RunModal([&] { return step.RunStep("2"); },
                                           [&](QWidget* d) {
                                               seen.title = step.TitleText();
                                               seen.message = step.MessageText();
                                               seen.allVisible = step.AllFilesChoice()->isVisible();
                                               seen.onlyNewVisible = step.OnlyNewChoice()->isVisible();
                                               boxesBeforeNext = w.messages.shown.size();
                                               ClickChild<QPushButton>(d, "nextButton");
                                               stillShown = d->isVisible();
                                               ClickChild<QPushButton>(d, "backButton");
                                           });
        EXPECT_EQ(result, StepResult::Cancel); // back to the folder step
        EXPECT_EQ(boxesBeforeNext, 0u);
        EXPECT_EQ(seen.title, QStringLiteral("Step 2.\n\nWhere are your photographs?"));
        EXPECT_EQ(seen.message, QString::fromStdString("Orvanel cannot find your photo folder " + w.dir / "photos" +
                                                       ". It may be on a disk that is not connected.\n\nPlease "
                                                       "connect the disk and click 'Next', or click 'Back' to choose "
                                                       "another folder."));
        EXPECT_FALSE(seen.allVisible || seen.onlyNewVisible) << recorded;
        EXPECT_TRUE(stillShown);
        ASSERT_EQ(w.messages.shown.size(), 1u);
        EXPECT_EQ(w.messages.shown[0].text, "Orvanel still cannot find your photo folder " + w.dir / "photos" +
                                                ", so there is nothing to back up. Please connect the disk it is on "
                                                "and click 'Next' again, or click 'Back' to choose another folder.");
        EXPECT_EQ(w.run.backupType, BackupType::OnlyNew);
        EXPECT_FALSE(w.run.typeStepSkipped);
    }
}

// With no backup date (a first backup) or with run.folderChanged set, the step returns Ok without
// showing, sets All and typeStepSkipped, and still builds the pending list. In the second row
// WithHistory points ImageFolder at the same photos folder.
TEST(CChooseBackupType, ClosesItselfOnFirstBackupOrChangedFolder) {
    for (const bool folderChanged : {false, true}) {
        Wizard w;
        w.dir.Write("photos/a.jpg", "x");
        w.Set("ImageFolder", w.dir / "photos");
        if (folderChanged) {
            w.WithHistory(2, 1);
            w.run.folderChanged = true;
        }
        CChooseBackupType step(w.context);
        EXPECT_EQ(step.RunStep("2"), StepResult::Ok); // never shown
        EXPECT_FALSE(step.isVisible());
        EXPECT_TRUE(w.run.typeStepSkipped);
        EXPECT_EQ(w.run.backupType, BackupType::All);
        // The pending list was built all the same.
        EXPECT_FALSE(TempDir::Read(w.paths.LogFolder() + "dbTemp.txt").empty());
    }
}

} // namespace
