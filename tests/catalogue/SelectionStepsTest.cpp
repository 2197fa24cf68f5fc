#include "base/IniFile.h"
#include "base/SettingsFile.h"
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
#include <gtest/gtest.h>

namespace {

struct Wizard : TestWizard {
    // A photo folder of `photos` files with a history that records the first `recorded` of them.
    void WithHistory(int photos, int recorded) {
        std::string history;
        for (int i = 0; i < photos; ++i) {
            const std::string path = dir.Write("photos/IMG_" + std::to_string(i) + ".jpg", "x");
            if (i < recorded)
                FileRecord::AppendTo(history, path);
        }
        dir.Write("orvanel/LOG/db.txt", history);
        Set("ImageFolder", dir / "photos");
        Set("LastBackupDate", "01/12/2026");
        Set("LastBackup", "1");
    }
};

struct Seen {
    QString title, message, folder, change;
    bool allVisible = false, onlyNewVisible = false, onlyNewChecked = false;
};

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
        EXPECT_EQ(seen.change, QStringLiteral("&Change Folder"));
        EXPECT_EQ(seen.folder, QString::fromStdString(w.dir / "photos"));
        EXPECT_EQ(FileRecord::Paths(TempDir::Read(w.paths.LogFolder() + "dbTemp.txt")).size(),
                  static_cast<std::size_t>(c.photos));
    }
}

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
    EXPECT_EQ(w.run.backupType, "2");
    EXPECT_FALSE(w.run.typeStepSkipped);
}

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
    EXPECT_EQ(w.run.backupType, "1");
}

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
    EXPECT_EQ(w.run.backupType, "1");
}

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
        EXPECT_EQ(w.run.backupType, "1");
        // The pending list was built all the same.
        EXPECT_FALSE(TempDir::Read(w.paths.LogFolder() + "dbTemp.txt").empty());
    }
}

} // namespace
