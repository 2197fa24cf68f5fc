#include "burn/core/BurnTexts.h"
#include "burn/ui/CBurn.h"
#include "burn/ui/RecordingEvents.h"

#include "support/ModalScript.h"
#include "support/Screenshot.h"
#include "support/TestWizard.h"

#include <QProgressBar>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct BurnStep : TestWizard {
    RecordingEvents events{recorder};

    BurnStep() {
        Set("LastUsedBurner", "/dev/sr0");
        recorder.SetMedium(SimulatedRecordingLibrary::Blank("DVD+R"));
        run.burnBackupType = BackupType::All;
    }
    void Photo(const std::string& name, std::uintmax_t bytes = 0) {
        const std::string path = dir.Write("photos/" + name, "jpeg");
        if (bytes > 0)
            std::filesystem::resize_file(path, bytes); // sparse
        run.listedPhotos.push_back(path);
    }
};

// The page as a person sees it: ready, then writing (nothing can be left or pressed), then it goes on by itself.
TEST(CBurn, ReadyWritingAndDone) {
    BurnStep s;
    s.Photo("2025/a.jpg");
    s.Photo("2025/b.jpg");
    s.recorder.HoldWrites(true);
    s.messages.Answer(MessageService::Answer::No); // Escape while writing: "Stop writing it?" No.
    CBurn step(s.context, s.recorder, s.events);
    bool sawReady = false;
    bool sawWriting = false;
    const auto result = RunModal([&] { return step.RunStep("4"); },
                                 [&](QWidget* d) {
                                     sawReady = step.CreateDiscButton()->isEnabled() &&
                                                step.BackButton()->isEnabled() && !step.NextButton()->isEnabled() &&
                                                step.RequirementText() == "You will need 1 CD or 1 DVD.";
                                     Screenshot(d, "burn-step-ready");
                                     step.CreateDiscButton()->click();
                                     auto* bar = d->findChild<QProgressBar*>(QStringLiteral("progressBar"));
                                     EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() >= 50; }, 5000));
                                     sawWriting = step.ActivityText() == QString::fromUtf8(BurnTexts::kWriting) &&
                                                  !step.CreateDiscButton()->isEnabled() &&
                                                  !step.BackButton()->isEnabled() && !step.NextButton()->isEnabled();
                                     QTest::keyClick(d, Qt::Key_Escape); // asks, and the answer is no
                                     EXPECT_TRUE(d->isVisible());
                                     Screenshot(d, "burn-step-writing");
                                     s.recorder.ReleaseWrite();
                                 });
    EXPECT_TRUE(sawReady);
    EXPECT_TRUE(sawWriting);
    EXPECT_EQ(result, StepResult::Ok); // closed by itself after the set
    EXPECT_EQ(s.recorder.WrittenDiscs().size(), 1u);
    EXPECT_EQ(s.Get("LastBackupDate"), "01/02/2027");
    EXPECT_TRUE(step.Details().contains(QStringLiteral("Burn Done")));
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0].text.rfind("Disc 1 is being written. If you stop now, it will not count", 0), 0u);
}

// Closing the window while a disc is written, and saying yes: the write stops, the disc does not count, and the
// step is ready to make it again.
TEST(CBurn, StoppingAWriteLeavesTheDiscUncounted) {
    BurnStep s;
    s.Photo("a.jpg");
    s.recorder.HoldWrites(true);
    s.messages.Answer(MessageService::Answer::Yes);
    CBurn step(s.context, s.recorder, s.events);
    const auto result = RunModal([&] { return step.RunStep("4"); },
                                 [&](QWidget* d) {
                                     EXPECT_TRUE(QTest::qWaitForWindowActive(d));
                                     step.CreateDiscButton()->setFocus(Qt::TabFocusReason);
                                     QTest::keyClick(step.CreateDiscButton(), Qt::Key_Space);
                                     auto* bar = d->findChild<QProgressBar*>(QStringLiteral("progressBar"));
                                     EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() >= 50; }, 5000));
                                     d->close();
                                     s.recorder.ReleaseWrite();
                                     EXPECT_TRUE(QTest::qWaitFor(
                                         [&] { return step.CreateDiscButton()->isEnabled(); }, 5000));
                                     EXPECT_FALSE(step.NextButton()->isEnabled());
                                     // The keyboard is back on the button it pressed, not on Help.
                                     EXPECT_TRUE(step.CreateDiscButton()->hasFocus());
                                     ClickChild<QPushButton>(d, "backButton");
                                 });
    EXPECT_EQ(result, StepResult::Cancel);
    EXPECT_TRUE(s.run.writtenPhotos.empty());
    EXPECT_EQ(s.Get("LastBackupDate"), "");
}

// A failure leaves the page ready for another try, with the details a click away.
TEST(CBurn, FailedWriteIsToldAndTheDetailsOpen) {
    BurnStep s;
    s.Photo("a.jpg");
    s.recorder.FailNextWrite("The writer stopped responding.");
    CBurn step(s.context, s.recorder, s.events);
    const auto result =
        RunModal([&] { return step.RunStep("4"); },
                 [&](QWidget* d) {
                     step.CreateDiscButton()->click();
                     EXPECT_TRUE(QTest::qWaitFor([&] { return step.CreateDiscButton()->isEnabled(); }, 5000));
                     ClickChild<QPushButton>(d, "detailsButton");
                     EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("detailsList"))->isVisible());
                     Screenshot(d, "burn-step-failed");
                     ClickChild<QPushButton>(d, "backButton");
                 });
    EXPECT_EQ(result, StepResult::Cancel);
    EXPECT_TRUE(step.Details().contains(QStringLiteral("Burn Done With Errors")));
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_NE(s.messages.shown[0].text.find("The writer stopped responding."), std::string::npos);
    EXPECT_TRUE(s.run.writtenPhotos.empty());
}

// The check after the write shows its own activity and can be stopped; a stopped check leaves the disc uncounted.
TEST(CBurn, CheckShowsItsProgressAndCanBeStopped) {
    BurnStep s;
    s.Photo("2025/a.jpg");
    s.Photo("2025/b.jpg");
    s.recorder.HoldVerify(true);
    CBurn step(s.context, s.recorder, s.events);
    QString shown;
    bool stopVisible = false;
    bool detailsKeepTheCheck = false;
    const auto result =
        RunModal([&] { return step.RunStep("4"); },
                 [&](QWidget* d) {
                     step.CreateDiscButton()->click();
                     EXPECT_TRUE(QTest::qWaitFor([&] { return step.StopCheckButton()->isVisible(); }, 5000));
                     shown = step.ActivityText();
                     stopVisible = step.StopCheckButton()->isVisible() && step.StopCheckButton()->hasFocus() &&
                                   !step.CreateDiscButton()->isEnabled() && !step.NextButton()->isEnabled() &&
                                   !step.BackButton()->isEnabled();
                     Screenshot(d, "burn-step-checking");
                     // The details open under what is happening: the progress and the Stop button stay.
                     ClickChild<QPushButton>(d, "detailsButton");
                     detailsKeepTheCheck = step.StopCheckButton()->isVisible() &&
                                           d->findChild<QWidget*>(QStringLiteral("progressBar"))->isVisible() &&
                                           d->findChild<QWidget*>(QStringLiteral("detailsList"))->isVisible();
                     QTest::keyClick(step.StopCheckButton(), Qt::Key_Space);
                     EXPECT_TRUE(QTest::qWaitFor([&] { return step.CreateDiscButton()->isEnabled(); }, 5000));
                     EXPECT_FALSE(step.StopCheckButton()->isVisible());
                     ClickChild<QPushButton>(d, "backButton");
                 });
    EXPECT_EQ(result, StepResult::Cancel);
    EXPECT_EQ(shown, QStringLiteral("Checking the disc: 0 of 2 photographs"));
    EXPECT_TRUE(stopVisible);
    EXPECT_TRUE(detailsKeepTheCheck);
    EXPECT_TRUE(s.run.writtenPhotos.empty());
    ASSERT_FALSE(s.messages.shown.empty());
    EXPECT_EQ(s.messages.shown.back().text.rfind("The check of disc 1 was stopped", 0), 0u);
    EXPECT_TRUE(step.Details().contains(QStringLiteral("Check Stopped")));
}

// A drive that takes its time over every call, as a real one spinning up does: a used rewritable disc is erased,
// written, checked and ejected, then the second disc of the set is written and checked, and all the while a timer
// on the GUI thread keeps ticking: the window never waits for the drive. (The simulator also fails any drive call
// made on the GUI thread.)
TEST(CBurn, ASlowDriveNeverFreezesTheWindow) {
    BurnStep s;
    s.recorder.SetMedium(SimulatedRecordingLibrary::WithData("CD-RW"));
    s.recorder.InsertAfterEject(SimulatedRecordingLibrary::Blank("CD-R"));
    s.recorder.SetDriveDelay(std::chrono::milliseconds(300));
    s.messages.Answer(MessageService::Answer::Yes); // erase the used disc
    s.Photo("2025/a.jpg", 400'000'000);
    s.Photo("2026/b.jpg", 400'000'000);
    CBurn step(s.context, s.recorder, s.events);

    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (last >= 0)
            longestGap = std::max(longestGap, now - last);
        last = now;
        ++ticks;
    });
    QStringList activities;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const QString activity = step.ActivityText();
        if (!activity.isEmpty() && (activities.isEmpty() || activities.back() != activity))
            activities << activity;
    });
    const auto result = RunModal([&] { return step.RunStep("4"); },
                                 [&](QWidget*) {
                                     clock.start();
                                     ticker.start(10);
                                     watcher.start(5);
                                     step.CreateDiscButton()->click();
                                 });
    ticker.stop();
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_EQ(s.recorder.EraseCount(), 1);
    EXPECT_EQ(s.recorder.WrittenDiscs().size(), 2u);
    EXPECT_EQ(s.recorder.VerifyCount(), 2);
    EXPECT_EQ(s.recorder.EjectCount(), 1);
    // More than a dozen drive calls of 300 ms each went by, and the GUI thread never stopped for one of them.
    EXPECT_GT(clock.elapsed(), 12 * 300);
    EXPECT_GT(ticks, 100);
    // A drive call on the GUI thread would stop it for 300 ms at the least; a loaded machine may delay a tick by
    // less than that.
    EXPECT_LT(longestGap, 280) << "the GUI thread stood still for " << longestGap << " ms";
    // The step said what was happening while it waited for the drive.
    EXPECT_TRUE(activities.contains(QString::fromUtf8(BurnTexts::kOpeningDrive))) << activities.join("|").toStdString();
    EXPECT_TRUE(activities.contains(QString::fromUtf8(BurnTexts::kErasing)));
    EXPECT_TRUE(activities.contains(QString::fromUtf8(BurnTexts::kEjecting)));
    EXPECT_EQ(s.run.writtenPhotos.size(), 2u);
}

} // namespace
