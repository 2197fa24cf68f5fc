#include "app/OrvanelApp.h"
#include "catalogue/core/BackupCatalogue.h"
#include "stepkit/StepFrame.h"

#include "support/AppSession.h"
#include "support/DiscImageDrive.h"
#include "support/FixedClock.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"
#include "support/WizardWalker.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

// The wizard's second way, from the welcome's choice to the end of a restore, on images of the real disc-image
// drive, walked with the keyboard.
namespace {

struct RestoreSession : AppSession {
    std::string target = dir / "restored";
    // What is done on the check step: "Check the discs" first, or straight on.
    bool check = false;
    // What is done on the source step, instead of adding disc images.
    std::function<void(QWidget*)> onSource;
    // What the check found, as its list says it (the discs' lines).
    std::vector<std::string> checked;

    // A disc image of `files` (paths below its root and their bytes) labelled `label`.
    std::string Image(const std::string& name, const std::string& label,
                      const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [path, bytes] : files)
            dir.Write("trees/" + name + "/" + path, bytes);
        dir.Mkdir("images/" + name);
        return WriteDiscImage(dir / ("trees/" + name), dir / ("images/" + name), label);
    }

    // What a person does with the keyboard: the restore way at the welcome, the images chosen, into `target`,
    // "Restore now", then Exit; the walker keeps the steps seen.
    std::unique_ptr<Walker> Walk() {
        return std::make_unique<Walker>([this](QWidget* w) {
            const QString name = w->objectName();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w))
                ADD_FAILURE() << "the window of " << name.toStdString() << " did not become active";
            Screenshot(w, name.toLatin1().constData());
            if (name == "CStartupScreen") {
                QTest::keyClick(w, Qt::Key_C, Qt::AltModifier); // "Check or restore from my backup discs"
                QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
            } else if (name == "CChooseRestoreSource") {
                if (onSource)
                    onSource(w);
                else
                    QTest::keyClick(w, Qt::Key_A, Qt::AltModifier); // "Add disc images..."
                QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
            } else if (name == "CCheckDiscs") {
                if (check) {
                    QTest::keyClick(w, Qt::Key_C, Qt::AltModifier); // "Check the discs"
                    auto* list = w->findChild<QTreeWidget*>("resultsList");
                    auto* next = w->findChild<QPushButton*>("nextButton");
                    if (!QTest::qWaitFor([&] { return list->topLevelItemCount() > 0 && next->isEnabled(); }, 20000))
                        ADD_FAILURE() << "the check did not end";
                    for (int i = 0; i < list->topLevelItemCount(); ++i)
                        checked.push_back(list->topLevelItem(i)->text(1).toStdString());
                    Screenshot(w, "CCheckDiscs-checked");
                }
                QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
            } else if (name == "CRestoreDiscs") {
                w->findChild<QLineEdit*>("targetEdit")->setText(QString::fromStdString(target));
                QTest::keyClick(w, Qt::Key_R, Qt::AltModifier); // "Restore now"; the step goes on by itself
            } else if (name == "CRestoreDone") {
                QTest::keyClick(w, Qt::Key_X, Qt::AltModifier); // "Exit"
            } else {
                ADD_FAILURE() << "unexpected step " << name.toStdString();
                static_cast<QDialog*>(w)->done(QDialog::Rejected);
            }
        });
    }
};

TEST(RestoreWizard, TheWelcomesChoiceLeadsToARestoreOfAnImage) {
    RestoreSession run;
    const std::string image = run.Image("one", "01022025_1_1OF1", {{"photos/a.jpg", "aaaa"}, {"photos/sub/b.jpg", "bbbbbb"}});
    ASSERT_FALSE(image.empty());
    run.folders.AnswerFiles({image});
    run.check = true;
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    const std::unique_ptr<Walker> walker = run.Walk();

    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(walker->steps, (std::vector<std::string>{"CStartupScreen", "CChooseRestoreSource", "CCheckDiscs",
                                                       "CRestoreDiscs", "CRestoreDone"}));
    EXPECT_EQ(walker->titles, (std::vector<std::string>{"Step 1.", "Step 2.", "Step 3.", "Step 4."}));
    EXPECT_EQ(run.checked, (std::vector<std::string>{
                               "2 files: 2 good, 0 damaged, 0 missing, 0 not checked; 0 bytes could not be read."}));
    EXPECT_EQ(TempDir::Read(run.target + "/a.jpg"), "aaaa");
    EXPECT_EQ(TempDir::Read(run.target + "/sub/b.jpg"), "bbbbbb");
    EXPECT_EQ(app.Run().restoreSummary, "2 photographs restored.");
    EXPECT_TRUE(run.folders.AllUsed());
}

// A backup of two discs that the data folder's catalogue knows. The user gives disc 1 and a disc of another backup;
// the other is left out, disc 2 is asked for, the user first chooses the wrong disc again (named in the next
// question), then disc 2.
TEST(RestoreWizard, AWrongDiscIsNamedAndTheRightOneAskedForAgain) {
    RestoreSession run;
    const std::string disc1 = run.Image("d1", "30012027_1_1OF2", {{"photos/a.jpg", "aaaa"}});
    const std::string disc2 = run.Image("d2", "30012027_1_2OF2", {{"photos/b.jpg", "bbbbbb"}});
    const std::string other = run.Image("x", "12112026_1_1OF1", {{"photos/c.jpg", "c"}});
    ASSERT_FALSE(disc1.empty() || disc2.empty() || other.empty());
    ASSERT_TRUE(run.paths.EnsureDataFolder());
    {
        BackupCatalogue catalogue(run.paths.CatalogueFile());
        ASSERT_TRUE(catalogue.Open());
        BackupCatalogue::Backup backup;
        backup.date = "2027-01-30";
        backup.number = 1;
        backup.discs = 2;
        backup.folder = run.dir / "photos";
        const std::string a = run.dir / "photos/a.jpg", b = run.dir / "photos/2019/b.jpg";
        ASSERT_TRUE(catalogue.RecordDisc(backup, {1, "30012027_1_1OF2", "DVD+R", 100, "", ""},
                                         {{a, "photos/a.jpg", 4, 0, ""}},
                                         {{1, a, "photos/a.jpg", 4}, {2, b, "photos/b.jpg", 6}}));
        ASSERT_TRUE(catalogue.RecordDisc(backup, {2, "30012027_1_2OF2", "DVD+R", 100, "", ""},
                                         {{b, "photos/b.jpg", 6, 0, ""}}));
    }
    run.folders.AnswerFiles({disc1, other});
    run.messages.Answer(MessageService::Answer::Ok); // disc 2, please: the other disc is chosen
    run.folders.AnswerFiles({other});
    run.messages.Answer(MessageService::Answer::Ok); // disc 2 again, the wrong disc named: disc 2 is chosen
    run.folders.AnswerFiles({disc2});
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    const std::unique_ptr<Walker> walker = run.Walk();

    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(TempDir::Read(run.target + "/a.jpg"), "aaaa");
    EXPECT_EQ(TempDir::Read(run.target + "/2019/b.jpg"), "bbbbbb");
    EXPECT_EQ(app.Run().restoreSummary,
              "2 photographs restored.\n" + other +
                  " is not a disc of the backup of 30 January 2027 (it is disc 1 of the backup of 12 November 2026, label "
                  "12112026_1_1OF1); it is left out.");
    std::vector<std::string> questions;
    for (const ScriptedMessages::Shown& shown : run.messages.shown)
        if (shown.icon == MessageService::Icon::Question)
            questions.push_back(shown.text);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].rfind("Please insert disc 2 of the backup of 30 January 2027 (label 30012027_1_2OF2).", 0),
              0u);
    EXPECT_EQ(questions[1].rfind("This is disc 1 of the backup of 12 November 2026", 0), 0u) << questions[1];
    EXPECT_TRUE(run.folders.AllUsed());
}

// A photograph found by a search on the first step, with no disc given: the check is passed over, the disc that
// holds it is asked for, and only it is restored.
TEST(RestoreWizard, APhotographFoundIsRestoredFromTheDiscAskedFor) {
    RestoreSession run;
    const std::string disc2 = run.Image("d2", "30012027_1_2OF2", {{"photos/b.jpg", "bbbbbb"}, {"photos/c.jpg", "c"}});
    ASSERT_FALSE(disc2.empty());
    ASSERT_TRUE(run.paths.EnsureDataFolder());
    {
        BackupCatalogue catalogue(run.paths.CatalogueFile());
        ASSERT_TRUE(catalogue.Open());
        BackupCatalogue::Backup backup;
        backup.date = "2027-01-30";
        backup.number = 1;
        backup.discs = 2;
        backup.folder = run.dir / "photos";
        const std::string a = run.dir / "photos/a.jpg", b = run.dir / "photos/b.jpg", c = run.dir / "photos/c.jpg";
        ASSERT_TRUE(catalogue.RecordDisc(backup, {1, "30012027_1_1OF2", "DVD+R", 100, "", ""},
                                         {{a, "photos/a.jpg", 4, 0, ""}},
                                         {{1, a, "photos/a.jpg", 4}, {2, b, "photos/b.jpg", 6}, {2, c, "photos/c.jpg", 1}}));
        ASSERT_TRUE(catalogue.RecordDisc(backup, {2, "30012027_1_2OF2", "DVD+R", 100, "", ""},
                                         {{b, "photos/b.jpg", 6, 0, ""}, {c, "photos/c.jpg", 1, 0, ""}}));
    }
    run.onSource = [](QWidget* w) {
        QTest::keyClick(w, Qt::Key_P, Qt::AltModifier); // the "Find a photo" page, the keyboard in its search box
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == w->findChild<QLineEdit*>("findEdit"); }))
            ADD_FAILURE() << "the search box did not get the keyboard";
        QTest::keyClicks(QApplication::focusWidget(), "b.jpg");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // the match chosen
    };
    run.messages.Answer(MessageService::Answer::Ok); // disc 2, please
    run.folders.AnswerFiles({disc2});
    OrvanelApp app(run.paths, run.messages, run.help, run.folders, run.clock, run.recorder);
    const std::unique_ptr<Walker> walker = run.Walk();

    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(walker->steps,
              (std::vector<std::string>{"CStartupScreen", "CChooseRestoreSource", "CRestoreDiscs", "CRestoreDone"}));
    EXPECT_EQ(walker->titles, (std::vector<std::string>{"Step 1.", "Step 2.", "Step 3."}));
    EXPECT_EQ(TempDir::Read(run.target + "/b.jpg"), "bbbbbb");
    EXPECT_FALSE(std::filesystem::exists(run.target + "/c.jpg"));
    EXPECT_EQ(app.Run().restoreSummary, "1 photograph restored.");
    EXPECT_TRUE(run.folders.AllUsed());
    ASSERT_EQ(run.messages.shown.size(), 1u);
    EXPECT_EQ(run.messages.shown[0].text.rfind("Please insert disc 2 of the backup of 30 January 2027", 0), 0u);
}

} // namespace
