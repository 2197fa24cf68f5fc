#include "catalogue/core/BackupCatalogue.h"
#include "restore/ui/CCheckDiscs.h"
#include "restore/ui/CChooseRestoreSource.h"
#include "restore/ui/CRestoreDiscs.h"

#include "support/FakeDiscOpener.h"
#include "support/FakeRestoreSource.h"
#include "support/ModalScript.h"
#include "support/Screenshot.h"
#include "support/TestWizard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>

// The restore way's steps on their own, with discs in memory: the check and its report, the search of the
// catalogue, discs no catalogue knows, and Stop.
namespace {

// A disc whose reading never ends until it is stopped: it hands out a few bytes of its first file, then waits.
class EndlessSource : public Restore::RestoreSource {
public:
    std::string Label() const override { return ""; }
    std::vector<Restore::DiscFile> Files() override { return {{"Photos/a.jpg", 1000, "", 0}}; }
    Restore::ReadResult Read(const std::string& path, Restore::FileSink& sink, std::stop_token stop) override {
        if (path != "Photos/a.jpg")
            return {Restore::ReadResult::Outcome::Missing, {}, ""};
        if (!sink.Write("abcd", 4))
            return {Restore::ReadResult::Outcome::Stopped, {}, ""};
        reading = true;
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return {Restore::ReadResult::Outcome::Stopped, {}, ""};
    }
    std::atomic<bool> reading{false};
};

// Shortcuts reach a window only when it is the active one.
void Activate(QWidget* d) {
    d->activateWindow();
    if (!QTest::qWaitForWindowActive(d))
        ADD_FAILURE() << "the step's window did not become active";
}

struct RestoreSteps : TestWizard {
    FakeOpener opener;
    std::string target = dir / "restored";
};

// Discs that no catalogue knows (no label, or a label that is not Orvanel's, two with the same label) give back
// what lies below the folder at their root; a disc without a label once restored nothing.
TEST(CRestoreDiscs, DiscsNoCatalogueKnowsGiveBackWhatTheyHold) {
    struct Case {
        const char* name;
        std::string firstLabel, secondLabel;
    };
    for (const Case& c : {Case{"no labels", "", ""}, Case{"the same label", "CDROM", "CDROM"},
                          Case{"labels of their own", "HOLIDAY", "PHOTOS_2"}}) {
        SCOPED_TRACE(c.name);
        RestoreSteps s;
        FakeRestoreSource first(c.firstLabel), second(c.secondLabel);
        first.Add("Pictures/2019/a.jpg", "aaaa");
        second.Add("Pictures/b.jpg", "bbbbbb");
        s.opener.discs = {{"/discs/1.iso", &first}, {"/discs/2.iso", &second}};
        s.run.restoreSources = {"/discs/1.iso", "/discs/2.iso"};
        CRestoreDiscs step(s.context, s.opener);
        const StepResult result = RunModal([&] { return step.RunStep("3"); }, [&](QWidget* d) {
        Activate(d);
            d->findChild<QLineEdit*>("targetEdit")->setText(QString::fromStdString(s.target));
            d->findChild<QPushButton*>("startButton")->click();
        });
        EXPECT_EQ(result, StepResult::Ok);
        EXPECT_EQ(TempDir::Read(s.target + "/2019/a.jpg"), "aaaa");
        EXPECT_EQ(TempDir::Read(s.target + "/b.jpg"), "bbbbbb");
        EXPECT_EQ(s.run.restoreSummary, "2 photographs restored.");
    }
}

// Stop while a disc is read: the step ends by itself, says the restore was stopped, and nothing half-written is
// left under the photograph's name.
TEST(CRestoreDiscs, StopEndsTheRestoreWithNothingHalfWritten) {
    RestoreSteps s;
    EndlessSource disc;
    s.opener.discs = {{"/discs/1.iso", &disc}};
    s.run.restoreSources = {"/discs/1.iso"};
    CRestoreDiscs step(s.context, s.opener);
    bool stopEnabled = false, backDisabled = false;
    const StepResult result = RunModal([&] { return step.RunStep("3"); }, [&](QWidget* d) {
        Activate(d);
        d->findChild<QLineEdit*>("targetEdit")->setText(QString::fromStdString(s.target));
        QTest::keyClick(d, Qt::Key_R, Qt::AltModifier); // Restore now
        ASSERT_TRUE(QTest::qWaitFor([&] { return disc.reading.load(); }, 5000));
        auto* stop = d->findChild<QPushButton*>("stopButton");
        stopEnabled = stop->isEnabled();
        backDisabled = !step.BackButton()->isEnabled();
        QTest::keyClick(d, Qt::Key_Escape); // does not leave while a disc is read
        EXPECT_TRUE(d->isVisible());
        Screenshot(d, "restore-step-running");
        QTest::keyClick(d, Qt::Key_S, Qt::AltModifier); // Stop
    });
    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(backDisabled);
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_FALSE(std::filesystem::exists(s.target + "/a.jpg"));
    EXPECT_EQ(s.run.restoreSummary, "0 photographs restored.\nThe restore was stopped.");
    // Nothing of the photograph is left in the folder, in any form.
    std::size_t left = 0;
    if (std::filesystem::exists(s.target))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(s.target))
            left += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(left, 0u);
}

DiscFileReport DamagedDisc() {
    DiscFileReport report;
    report.source = "the disc image /discs/1.iso";
    report.read = true;
    report.checksumList = true;
    report.files = {{"Photos/a.jpg", 300, FileState::Good, {}, ""},
                    {"Photos/b.jpg", 10000, FileState::Unreadable, {{2048, 4096}}, ""},
                    {"Photos/c.jpg", 20, FileState::Missing, {}, ""}};
    report.bytesRead = 10320;
    report.bytesUnreadable = 2048;
    return report;
}

// The check lists every photograph with what was found, names what is wrong, and its report is saved as a plain
// text file where the user says.
TEST(CCheckDiscs, ListsEveryPhotographAndSavesTheReport) {
    RestoreSteps s;
    s.opener.reports["/discs/1.iso"] = DamagedDisc();
    DiscFileReport old;
    old.read = true;
    old.listProblem = "this disc has no checksum list";
    old.files = {{"Pictures/x.jpg", 5, FileState::NotChecked, {}, "this disc has no checksum list"}};
    s.opener.reports["/discs/2.iso"] = old;
    s.run.restoreSources = {"/discs/1.iso", "/discs/2.iso"};
    const std::string reportFile = s.dir / "check.txt";
    s.folders.Answer(reportFile);
    CCheckDiscs step(s.context, s.opener);
    std::vector<std::vector<std::string>> rows;
    std::string status;
    const StepResult result = RunModal([&] { return step.RunStep("2"); }, [&](QWidget* d) {
        Activate(d);
        QTest::keyClick(d, Qt::Key_C, Qt::AltModifier); // Check the discs
        auto* tree = d->findChild<QTreeWidget*>("resultsList");
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->topLevelItemCount() == 2 && step.NextButton()->isEnabled(); },
                                    5000));
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* disc = tree->topLevelItem(i);
            rows.push_back({disc->text(0).toStdString(), disc->text(1).toStdString()});
            for (int j = 0; j < disc->childCount(); ++j)
                rows.push_back({disc->child(j)->text(0).toStdString(), disc->child(j)->text(1).toStdString()});
        }
        status = d->findChild<QLabel*>("statusText")->text().toStdString();
        Screenshot(d, "check-step-done");
        QTest::keyClick(d, Qt::Key_V, Qt::AltModifier); // Save report...
        QTest::keyClick(d, Qt::Key_N, Qt::AltModifier);
    });
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"1.iso", "3 files: 1 good, 1 damaged, 1 missing, 0 not checked; 2048 bytes could not be read."},
                        {"Photos/a.jpg", "good"},
                        {"Photos/b.jpg", "damaged: bytes 2048 to 4095 of 10000 could not be read (2048 bytes)"},
                        {"Photos/c.jpg", "missing: the checksum list names it, but it is not on the disc"},
                        {"2.iso", "1 files: 0 good, 0 damaged, 0 missing, 1 not checked; 0 bytes could not be read."},
                        {"", "The files could not be checked: this disc has no checksum list (SHA256SUMS)."},
                        {"Pictures/x.jpg", "not checked: this disc has no checksum list"},
                    }));
    EXPECT_EQ(status, "2 of 2 discs have problems: see below. Orvanel restores every photograph that can be read.");
    EXPECT_EQ(TempDir::Read(reportFile),
              "Disc: /discs/1.iso\n"
              "Photos/b.jpg: damaged: bytes 2048 to 4095 of 10000 could not be read (2048 bytes)\n"
              "Photos/c.jpg: missing: the checksum list names it, but it is not on the disc\n"
              "3 files: 1 good, 1 damaged, 1 missing, 0 not checked; 2048 bytes could not be read.\n"
              "\n"
              "Disc: /discs/2.iso\n"
              "Pictures/x.jpg: not checked: this disc has no checksum list\n"
              "The files could not be checked: this disc has no checksum list (SHA256SUMS).\n"
              "1 files: 0 good, 0 damaged, 0 missing, 1 not checked; 0 bytes could not be read.\n"
              "\n");
    ASSERT_EQ(s.folders.suggestions.size(), 1u);
    EXPECT_NE(s.folders.suggestions[0].find("Disc check 2027-02-01.txt"), std::string::npos);
}

// A disc repaired from its recovery data: the photograph only the repair made good says so, and so do the lines of
// the repair.
TEST(CCheckDiscs, ShowsWhatTheRecoveryDataRepaired) {
    RestoreSteps s;
    DiscFileReport report = DamagedDisc();
    report.files[1] = {"Photos/b.jpg", 10000, FileState::Good, {}, "", true};
    report.files[2] = {"Photos/c.jpg", 20, FileState::Good, {}, "", true};
    report.recovery = {"Repaired from the recovery data: 2 sectors."};
    s.opener.reports["/discs/1.iso"] = report;
    s.run.restoreSources = {"/discs/1.iso"};
    CCheckDiscs step(s.context, s.opener);
    std::vector<std::string> found;
    RunModal([&] { return step.RunStep("2"); }, [&](QWidget* d) {
        Activate(d);
        d->findChild<QPushButton*>("checkButton")->click();
        auto* tree = d->findChild<QTreeWidget*>("resultsList");
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->topLevelItemCount() == 1 && step.NextButton()->isEnabled(); }));
        QTreeWidgetItem* disc = tree->topLevelItem(0);
        found.push_back(disc->text(1).toStdString());
        for (int j = 0; j < disc->childCount(); ++j)
            found.push_back(disc->child(j)->text(0).toStdString() + " | " + disc->child(j)->text(1).toStdString());
        static_cast<QDialog*>(d)->reject();
    });
    EXPECT_EQ(found, (std::vector<std::string>{
                         "3 files: 1 good, 2 repaired from recovery data, 0 damaged, 0 missing, 0 not checked; 2048 "
                         "bytes could not be read.",
                         " | Repaired from the recovery data: 2 sectors.",
                         "Photos/a.jpg | good",
                         "Photos/b.jpg | repaired from recovery data",
                         "Photos/c.jpg | repaired from recovery data",
                     }));
}

// Stop while a disc is checked: the step stays, says so, and lets the user go on.
TEST(CCheckDiscs, StopEndsTheCheckAndTheUserGoesOn) {
    RestoreSteps s;
    s.run.restoreSources = {"/discs/slow.iso"};
    CCheckDiscs step(s.context, s.opener);
    bool nextWhileChecking = true;
    std::string status;
    const StepResult result = RunModal([&] { return step.RunStep("2"); }, [&](QWidget* d) {
        Activate(d);
        QTest::keyClick(d, Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.opener.checking.load(); }, 5000));
        nextWhileChecking = step.NextButton()->isEnabled();
        QTest::keyClick(d, Qt::Key_Escape); // does not leave while a disc is read
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d, Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return step.NextButton()->isEnabled(); }, 5000));
        status = d->findChild<QLabel*>("statusText")->text().toStdString();
        QTest::keyClick(d, Qt::Key_N, Qt::AltModifier);
    });
    EXPECT_FALSE(nextWhileChecking);
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_EQ(status, "The check was stopped. 1 of 1 disc has problems: see below. Orvanel restores every "
                      "photograph that can be read.");
}

// A catalogue in the data folder of one backup on two discs.
void RecordTwoDiscs(RestoreSteps& s) {
    BackupCatalogue catalogue(s.paths.CatalogueFile());
    ASSERT_TRUE(catalogue.Open());
    BackupCatalogue::Backup backup;
    backup.date = "2027-01-30";
    backup.number = 1;
    backup.discs = 2;
    backup.folder = s.dir / "photos";
    const std::string a = s.dir / "photos/beach/a.jpg", b = s.dir / "photos/2019/beach/b.jpg",
                      c = s.dir / "photos/c.jpg";
    ASSERT_TRUE(catalogue.RecordDisc(backup, {1, "30012027_1_1OF2", "DVD+R", 100, "", ""},
                                     {{a, "photos/beach/a.jpg", 4, 1700000000'000000000, ""},
                                      {c, "photos/c.jpg", 1, 0, ""}},
                                     {{1, a, "photos/beach/a.jpg", 4}, {1, c, "photos/c.jpg", 1},
                                      {2, b, "photos/2019/beach/b.jpg", 6}}));
    ASSERT_TRUE(catalogue.RecordDisc(backup, {2, "30012027_1_2OF2", "DVD+R", 100, "", ""},
                                     {{b, "photos/2019/beach/b.jpg", 6, 0, ""}}));
}

// The search on the first step: which disc holds each match; the matches chosen are all that is restored, and no
// disc need be given.
TEST(CChooseRestoreSource, FindAPhotoChoosesWhatIsRestored) {
    RestoreSteps s;
    RecordTwoDiscs(s);
    CChooseRestoreSource step(s.context, s.recorder, s.opener);
    std::vector<std::vector<std::string>> listed;
    std::string text;
    const StepResult result = RunModal([&] { return step.RunStep("1"); }, [&](QWidget* d) {
        Activate(d);
        QTest::keyClick(d, Qt::Key_P, Qt::AltModifier); // the "Find a photo" page, the keyboard in its search box
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == d->findChild<QLineEdit*>("findEdit"); }));
        QTest::keyClicks(QApplication::focusWidget(), "BEACH");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        auto* found = d->findChild<QTreeWidget*>("foundList");
        for (int i = 0; i < found->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = found->topLevelItem(i);
            listed.push_back({item->text(0).toStdString(), item->text(1).toStdString(), item->text(3).toStdString()});
        }
        // The keyboard is on the list: the second match chosen.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        text = d->findChild<QLabel*>("foundText")->text().toStdString();
        // Alt+P on the page already shown puts the keyboard back in the search box, for another search.
        QTest::keyClick(d, Qt::Key_P, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == d->findChild<QLineEdit*>("findEdit"); }));
        found->setFocus();
        Screenshot(d, "restore-source-find");
        QTest::keyClick(d, Qt::Key_N, Qt::AltModifier);
    });
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_EQ(listed, (std::vector<std::vector<std::string>>{
                          {"photos/beach/a.jpg", "disc 1 of 2, backup of 30 January 2027", "2023-11-14"},
                          {"photos/2019/beach/b.jpg", "disc 2 of 2, backup of 30 January 2027", ""}}));
    EXPECT_EQ(text, "1 photograph chosen: only it will be restored.");
    EXPECT_TRUE(s.run.restoreSources.empty());
    EXPECT_EQ(s.run.restoreOnly, (std::vector<FoundPhoto>{{"30012027_1_2OF2", "photos/2019/beach/b.jpg"}}));
}

// Back on the first step after a restore ("Other discs"), the matches chosen for it are chosen no longer: the discs
// given next are restored whole. (Back from the restore step, before a restore, they stay chosen.)
TEST(CChooseRestoreSource, MatchesRestoredOnceAreNotChosenAgain) {
    RestoreSteps s;
    RecordTwoDiscs(s);
    CChooseRestoreSource step(s.context, s.recorder, s.opener);
    const auto chooseFirstMatch = [&](QWidget* d) {
        Activate(d);
        d->findChild<QLineEdit*>("findEdit")->setText(QStringLiteral("beach"));
        d->findChild<QPushButton*>("searchButton")->click();
        auto* found = d->findChild<QTreeWidget*>("foundList");
        found->topLevelItem(0)->setSelected(true);
        step.NextButton()->click();
    };
    RunModal([&] { return step.RunStep("1"); }, chooseFirstMatch);
    ASSERT_EQ(s.run.restoreOnly.size(), 1u);
    RunModal([&] { return step.RunStep("1"); }, [&](QWidget*) { step.NextButton()->click(); }); // back, then on
    EXPECT_EQ(s.run.restoreOnly.size(), 1u);

    s.run.restoreSummary = "1 photograph restored.";
    s.folders.AnswerFiles({"/discs/2.iso"});
    RunModal([&] { return step.RunStep("1"); }, [&](QWidget* d) {
        Activate(d);
        d->findChild<QPushButton*>("addImagesButton")->click();
        step.NextButton()->click();
    });
    EXPECT_TRUE(s.run.restoreOnly.empty());
    EXPECT_EQ(s.run.restoreSources, (std::vector<std::string>{"/discs/2.iso"}));
}

// A search that finds nothing says so; without a catalogue and without a disc there is nothing to search, and the
// user is told where to look.
TEST(CChooseRestoreSource, ASearchWithNothingToFindSaysSo) {
    RestoreSteps s;
    s.messages.Answer(MessageService::Answer::Ok);
    CChooseRestoreSource step(s.context, s.recorder, s.opener);
    std::string text;
    RunModal([&] { return step.RunStep("1"); }, [&](QWidget* d) {
        Activate(d);
        d->findChild<QLineEdit*>("findEdit")->setText(QStringLiteral("beach"));
        d->findChild<QPushButton*>("searchButton")->click(); // no catalogue yet
        RecordTwoDiscs(s);
        d->findChild<QLineEdit*>("findEdit")->setText(QStringLiteral("mountains"));
        d->findChild<QPushButton*>("searchButton")->click();
        text = d->findChild<QLabel*>("foundText")->text().toStdString();
        static_cast<QDialog*>(d)->reject();
    });
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0].text.rfind("There is no catalogue to search yet", 0), 0u);
    EXPECT_EQ(text, "Nothing in the catalogue matches \"mountains\".");
}

// Only the photographs chosen from a search are restored, and the disc that holds them is asked for.
TEST(CRestoreDiscs, OnlyThePhotographsFoundAreRestoredFromTheDiscAskedFor) {
    RestoreSteps s;
    RecordTwoDiscs(s);
    FakeRestoreSource disc2("30012027_1_2OF2");
    disc2.Add("photos/2019/beach/b.jpg", "bbbbbb").Add("photos/other.jpg", "o");
    s.opener.discs = {{"/discs/2.iso", &disc2}};
    s.run.restoreOnly = {{"30012027_1_2OF2", "photos/2019/beach/b.jpg"}};
    s.messages.Answer(MessageService::Answer::Ok); // "Please insert disc 2 ...": OK
    s.folders.AnswerFiles({"/discs/2.iso"});
    CRestoreDiscs step(s.context, s.opener);
    std::string status;
    const StepResult result = RunModal([&] { return step.RunStep("2"); }, [&](QWidget* d) {
        Activate(d);
        status = d->findChild<QLabel*>("statusText")->text().toStdString();
        d->findChild<QLineEdit*>("targetEdit")->setText(QString::fromStdString(s.target));
        d->findChild<QPushButton*>("startButton")->click();
    });
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_EQ(status, "1 photograph chosen to restore.");
    EXPECT_EQ(TempDir::Read(s.target + "/2019/beach/b.jpg"), "bbbbbb");
    EXPECT_FALSE(std::filesystem::exists(s.target + "/other.jpg"));
    EXPECT_FALSE(std::filesystem::exists(s.target + "/beach/a.jpg"));
    EXPECT_EQ(s.run.restoreSummary, "1 photograph restored.");
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0].text.rfind("Please insert disc 2 of the backup of 30 January 2027 (label "
                                             "30012027_1_2OF2).",
                                             0),
              0u);
}

} // namespace
