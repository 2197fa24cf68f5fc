/*
 * Tests for Task, which runs a work function on a worker thread with a stop token and a shared
 * TaskProgress, then reports progress and its end on the GUI thread as a specific signal
 * (finished, cancelled or failed) followed by ended. Recorder hooks every signal and keeps counts,
 * order flags and the last numbers, and WorkerWaitFor lets work block on flags the test controls,
 * with a stop check and a time limit. The tests cover the progress counters, the three outcomes,
 * starting only once, deleting a Task during and after its run, and how progress is reported.
 * RunModal's please-wait box must block clicks on its owner and be gone when RunModal returns, and
 * the last test checks where CShowProgress places itself.
 */
#include "stepkit/Task.h"

#include "base/TaskProgress.h"
#include "stepkit/CShowProgress.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Safety limit for every wait below: a broken Task fails the test instead of hanging it.
constexpr int kSafetyMs = 10000;

// qApp must already exist when this is called, so every test here needs a QApplication.
bool OnGuiThread() {
    return QThread::currentThread() == qApp->thread();
}

// Waits (a worker, or the test itself) until `condition` holds, the task is asked to stop, or the safety limit passes.
// True when the condition held.
template <typename Condition> bool WorkerWaitFor(const std::stop_token& token, Condition condition) {
    // Polls instead of blocking on a condition variable, so `condition` can be any lambda over
    // atomics; the deadline makes a stuck Task return false after kSafetyMs (10 s) rather than
    // hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSafetyMs);
    while (!condition()) {
        // A default-constructed std::stop_token never reports a stop, so callers that pass one
        // wait only for the condition or the deadline.
        if (token.stop_requested() || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Everything a Task emitted, and whether it came on the GUI thread.
struct Recorder {
    explicit Recorder(Task& task) {
        // Each connection uses the task as its context object, so the lambda is tied to the task's
        // lifetime and to the thread it lives on.
        QObject::connect(&task, &Task::progressed, &task, [this](qint64 done, qint64 total) {
            Note();
            progress.emplace_back(done, total);
            // A progress report that comes after finished, cancelled or failed sets
            // progressAfterEnd, which the progress tests expect to stay false.
            if (endCount() > 0)
                progressAfterEnd = true;
        });
        QObject::connect(&task, &Task::finished, &task, [this] {
            Note();
            ++finished;
        });
        QObject::connect(&task, &Task::cancelled, &task, [this] {
            Note();
            ++cancelled;
        });
        QObject::connect(&task, &Task::failed, &task, [this](const QString& text) {
            Note();
            ++failed;
            error = text;
        });
        QObject::connect(&task, &Task::ended, &task, [this](Task::Outcome outcome) {
            Note();
            ++ended;
            last = outcome;
            // True only when exactly one specific end signal came before ended. Finished then
            // ended gives endCount 1 and true; ended arriving first gives 0 and false.
            specificBeforeEnded = endCount() == 1;
        });
    }
    void Note() {
        if (!OnGuiThread())
            offGuiThread = true;
    }
    // Counts the specific end signals, not ended.
    int endCount() const { return finished + cancelled + failed; }
    bool WaitForEnd() const {
        // qWaitFor spins the event loop while waiting, and that is what lets queued signals from
        // the worker reach these lambdas; a plain sleep would never see ended.
        return QTest::qWaitFor([this] { return ended > 0; }, kSafetyMs);
    }

    std::vector<std::pair<qint64, qint64>> progress;
    int finished = 0;
    int cancelled = 0;
    int failed = 0;
    int ended = 0;
    // Only meaningful once ended > 0; before that it holds this default.
    Task::Outcome last = Task::Outcome::Finished;
    QString error;
    bool offGuiThread = false;
    bool progressAfterEnd = false;
    bool specificBeforeEnded = false;
};

// The please-wait box that is up, if any.
CShowProgress* VisibleBox() {
    // topLevelWidgets also lists hidden widgets, hence the isVisible check; a hidden box left from
    // an earlier run is not counted.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<CShowProgress*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

TEST(TaskProgressTest, CountersAddUpAcrossWorkersAndTheFractionStaysBetweenZeroAndOne) {
    TaskProgress progress;
    // With no total set, the fraction is expected to be 0 rather than the result of dividing by
    // zero.
    EXPECT_EQ(progress.Fraction(), 0.0) << "no total yet";
    progress.SetTotal(40000);
    {
        // The jthreads join when this block ends, so all 4 × 10000 Advance calls are finished
        // before Done is read; a lost update would leave it below 40000.
        std::vector<std::jthread> workers;
        for (int i = 0; i < 4; ++i)
            workers.emplace_back([&] {
                for (int n = 0; n < 10000; ++n)
                    progress.Advance();
            });
    }
    EXPECT_EQ(progress.Done(), 40000);
    EXPECT_EQ(progress.Fraction(), 1.0);
    progress.SetDone(10000);
    // 10000 of 40000 gives 0.25.
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.25);
    // 50000 of 40000 would be 1.25; the fraction is expected to be clamped to 1.0.
    progress.SetDone(50000); // a worker that counted more than it announced
    EXPECT_EQ(progress.Fraction(), 1.0);
}

// ---- the end of a job

TEST(TaskEndTest, FinishedWorkRunsOffTheGuiThreadAndEndsOnIt) {
    // Starts true, so work that never ran leaves it true and the check below fails.
    std::atomic<bool> workOnGuiThread{true};
    Task task([&](std::stop_token, TaskProgress&) { workOnGuiThread = OnGuiThread(); });
    Recorder seen(task);
    ASSERT_TRUE(task.Start());
    EXPECT_EQ(seen.ended, 0) << "the end is posted, never emitted from inside Start";

    ASSERT_TRUE(seen.WaitForEnd());
    EXPECT_FALSE(workOnGuiThread);
    EXPECT_FALSE(seen.offGuiThread);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_EQ(seen.cancelled + seen.failed, 0);
    EXPECT_EQ(seen.ended, 1);
    EXPECT_EQ(seen.last, Task::Outcome::Finished);
    EXPECT_TRUE(seen.specificBeforeEnded);
    EXPECT_TRUE(task.HasEnded());
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(task.Result(), Task::Outcome::Finished);

    // Gives a second, late ended time to arrive before the count is checked again.
    QTest::qWait(50);
    EXPECT_EQ(seen.ended, 1) << "exactly one end";
}

TEST(TaskEndTest, CancelStopsWorkMidWayAndReportsCancelled) {
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    Task task([&](std::stop_token token, TaskProgress&) {
        started = true;
        // The condition never holds, so only Cancel (or the deadline) ends this wait; had the
        // deadline ended it, sawStop would stay false and the test would fail.
        WorkerWaitFor(token, [] { return false; });
        sawStop = token.stop_requested();
    });
    Recorder seen(task);
    task.Start();
    // Cancel is sent only once the work has begun, so it lands in the middle of the run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, kSafetyMs));
    EXPECT_TRUE(task.IsRunning());
    task.Cancel();

    ASSERT_TRUE(seen.WaitForEnd());
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(seen.cancelled, 1);
    EXPECT_EQ(seen.finished + seen.failed, 0);
    EXPECT_EQ(seen.last, Task::Outcome::Cancelled);
    EXPECT_FALSE(seen.offGuiThread);
}

TEST(TaskEndTest, CancelCountsEvenWhenTheWorkDoesNotLookAtTheStopToken) {
    // Work that ends normally, and work that fails, after the user cancelled: the user asked to stop, so both
    // end as Cancelled.
    for (const bool throws : {false, true}) {
        std::atomic<bool> started{false};
        std::atomic<bool> go{false};
        Task task([&](std::stop_token, TaskProgress&) {
            started = true;
            // An empty token: this work ignores Cancel and goes on only when `go` is set.
            WorkerWaitFor(std::stop_token{}, [&] { return go.load(); });
            if (throws)
                throw std::runtime_error("interrupted");
        });
        Recorder seen(task);
        task.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, kSafetyMs));
        // Cancel comes before the work is released, so the stop request surely precedes the work's
        // end, whether it returns or throws.
        task.Cancel();
        go = true;
        ASSERT_TRUE(seen.WaitForEnd());
        EXPECT_EQ(seen.cancelled, 1) << "throws=" << throws;
        EXPECT_EQ(seen.finished + seen.failed, 0) << "throws=" << throws;
        EXPECT_EQ(task.Result(), Task::Outcome::Cancelled);
        // Even when the work threw, a cancelled task keeps no error text.
        EXPECT_TRUE(task.ErrorText().isEmpty());
    }
}

TEST(TaskEndTest, ATaskCancelledBeforeItStartsSeesTheStopAtOnce) {
    std::atomic<bool> stopAtStart{false};
    Task task([&](std::stop_token token, TaskProgress&) { stopAtStart = token.stop_requested(); });
    Recorder seen(task);
    // Cancel before Start: the token handed to the work already reports a stop when it first
    // looks.
    task.Cancel();
    task.Start();
    ASSERT_TRUE(seen.WaitForEnd());
    EXPECT_TRUE(stopAtStart);
    EXPECT_EQ(seen.cancelled, 1);
    EXPECT_EQ(seen.finished + seen.failed, 0);
}

TEST(TaskEndTest, WorkThatThrowsFailsWithTheExceptionText) {
    Task task([](std::stop_token, TaskProgress&) { throw std::runtime_error("The folder /media/photos is gone."); });
    Recorder seen(task);
    task.Start();
    ASSERT_TRUE(seen.WaitForEnd());
    EXPECT_EQ(seen.failed, 1);
    EXPECT_EQ(seen.finished + seen.cancelled, 0);
    EXPECT_EQ(seen.error, QStringLiteral("The folder /media/photos is gone."));
    EXPECT_EQ(task.Result(), Task::Outcome::Failed);
    EXPECT_EQ(task.ErrorText(), seen.error);
    EXPECT_FALSE(seen.offGuiThread);

    // Something that is no std::exception still fails the task, with some text.
    Task odd([](std::stop_token, TaskProgress&) { throw 42; });
    Recorder oddSeen(odd);
    odd.Start();
    ASSERT_TRUE(oddSeen.WaitForEnd());
    EXPECT_EQ(oddSeen.failed, 1);
    EXPECT_FALSE(oddSeen.error.isEmpty());
}

TEST(TaskEndTest, ATaskRunsItsWorkOnce) {
    std::atomic<int> runs{0};
    Task task([&](std::stop_token, TaskProgress&) { ++runs; });
    Recorder seen(task);
    EXPECT_TRUE(task.Start());
    // A second Start while the first run is active is refused, and so is a third after the end.
    EXPECT_FALSE(task.Start());
    ASSERT_TRUE(seen.WaitForEnd());
    EXPECT_FALSE(task.Start());
    // Leaves time for a second run or a second ended to show up before counting.
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen.ended, 1);
}

TEST(TaskEndTest, AReceiverMayDeleteTheTaskWhenItEnds) {
    auto* task = new Task([](std::stop_token, TaskProgress&) {});
    int endedAfterDelete = 0;
    // The finished handler deletes the task; ended is emitted after finished, so endedAfterDelete
    // staying 0 shows the Task emits nothing more once a receiver has deleted it.
    QObject::connect(task, &Task::finished, task, [&] { delete task; });
    QObject::connect(task, &Task::ended, task, [&] { ++endedAfterDelete; });
    // QPointer turns null when the Task is destroyed, which is what the wait below watches for.
    QPointer<Task> watch(task);
    task->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, kSafetyMs));
    EXPECT_EQ(endedAfterDelete, 0);
}

// ---- progress

TEST(TaskProgressReportTest, NumbersReachTheGuiThreadWhileTheWorkRuns) {
    std::atomic<bool> guiSawThree{false};
    Task task([&](std::stop_token token, TaskProgress& progress) {
        progress.SetTotal(10);
        progress.SetDone(3);
        // Go on only once the GUI thread has seen 3 of 10: that report came while the work was running.
        WorkerWaitFor(token, [&] { return guiSawThree.load(); });
        progress.SetDone(10);
    });
    // A short interval, so the report of 3 of 10 reaches the GUI while the work is still waiting.
    task.SetProgressInterval(20);
    Recorder seen(task);
    // A second handler alongside Recorder's, so Recorder still logs every report.
    QObject::connect(&task, &Task::progressed, &task, [&](qint64 done, qint64 total) {
        if (done == 3 && total == 10)
            guiSawThree = true;
    });
    task.Start();
    ASSERT_TRUE(seen.WaitForEnd());
    EXPECT_TRUE(guiSawThree);
    EXPECT_EQ(seen.finished, 1) << "the work was not waiting in vain";
    EXPECT_FALSE(seen.offGuiThread);
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_EQ(seen.progress.back(), std::make_pair(qint64(10), qint64(10))) << "the last numbers come before the end";
    EXPECT_FALSE(seen.progressAfterEnd);
    // Consecutive entries must differ, because repeated readings of the same numbers are expected
    // to be dropped.
    for (std::size_t i = 1; i < seen.progress.size(); ++i)
        EXPECT_NE(seen.progress[i], seen.progress[i - 1]) << "unchanged numbers are not sent again";
}

TEST(TaskProgressReportTest, TheLastNumbersArriveEvenBeforeTheFirstTick) {
    Task task([](std::stop_token, TaskProgress& progress) {
        progress.SetTotal(250);
        progress.SetDone(250);
    });
    // An interval so long that no regular report comes; the single entry checked below can only
    // come from the final report sent before the end.
    task.SetProgressInterval(600000); // the regular reading never comes
    Recorder seen(task);
    task.Start();
    ASSERT_TRUE(seen.WaitForEnd());
    ASSERT_EQ(seen.progress.size(), 1u);
    EXPECT_EQ(seen.progress.front(), std::make_pair(qint64(250), qint64(250)));
    EXPECT_FALSE(seen.progressAfterEnd);
}

// ---- destroying a running task

TEST(TaskLifetimeTest, DestroyingARunningTaskStopsAndJoinsItsWork) {
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> returned{false};
    int ends = 0;
    {
        auto task = std::make_unique<Task>([&](std::stop_token token, TaskProgress&) {
            started = true;
            WorkerWaitFor(token, [] { return false; });
            sawStop = token.stop_requested();
            // The work goes on for 20 ms after it saw the stop, so `returned` being true right
            // after reset shows the destructor waited for the thread.
            std::this_thread::sleep_for(20ms); // still busy after it noticed: the destructor must wait for it
            returned = true;
        });
        // The context is qApp, not the task, so this lambda could still run after the task is
        // gone; ends staying 0 shows nothing was emitted.
        QObject::connect(task.get(), &Task::ended, qApp, [&] { ++ends; });
        task->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, kSafetyMs));
        // Destroys the Task on the GUI thread while the work is blocked; it must request a stop
        // and then join.
        task.reset();
        EXPECT_TRUE(returned) << "the work is over once the Task is gone";
        EXPECT_TRUE(sawStop);
    }
    QTest::qWait(50);
    EXPECT_EQ(ends, 0) << "a destroyed Task reports nothing";
}

TEST(TaskLifetimeTest, DestroyingATaskWhoseEndIsStillQueuedIsSafe) {
    std::atomic<bool> returned{false};
    int ends = 0;
    auto task = std::make_unique<Task>([&](std::stop_token, TaskProgress&) { returned = true; });
    QObject::connect(task.get(), &Task::ended, qApp, [&] { ++ends; });
    task->Start();
    // The worker posts its end and returns, but the GUI thread does not get to the queue before the Task goes.
    ASSERT_TRUE(WorkerWaitFor(std::stop_token{}, [&] { return returned.load(); }));
    task.reset();
    // Spins the loop so any queued end would be delivered now; the count staying 0 shows it was
    // dropped along with the Task.
    QTest::qWait(50);
    EXPECT_EQ(ends, 0);
}

// ---- the modal use with the please-wait box

class TaskModalTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.setObjectName(QStringLiteral("owner"));
        owner.resize(640, 480);
        ownerButton = new QPushButton(QStringLiteral("Next"), &owner);
        ownerButton->setObjectName(QStringLiteral("ownerButton"));
        ownerButton->setGeometry(10, 10, 100, 30);
        QObject::connect(ownerButton, &QPushButton::clicked, [this] { ++ownerClicks; });
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }

    // A click as the window system delivers it, at the owner's Next button.
    void ClickOwnerButton() {
        // Sent through the window handle, as the window system would send it, so modal blocking
        // applies to it as it would to a real click.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, ownerButton->geometry().center());
    }

    // After the box has gone, the window takes clicks again, and none made while the box was up turns up late.
    void ExpectOwnerTakesClicksAgain() {
        // Lets any click held back while the box was up arrive before the count is checked.
        QTest::qWait(20);
        EXPECT_EQ(ownerClicks, 0) << "the window behind the box took a click";
        ClickOwnerButton();
        EXPECT_EQ(ownerClicks, 1);
    }

    // Runs `look` on the GUI thread (inside the nested loop) once the box is up; a box that never shows fails.
    void WhenBoxIsUp(std::function<void(CShowProgress*)> look) {
        // RunModal blocks the test, so this timer is what runs code inside its nested event loop.
        poll = std::make_unique<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, [this, look] {
            if (CShowProgress* box = VisibleBox()) {
                // Stopped before `look` runs, because `look` spins the event loop itself and would
                // otherwise be started again by the timer.
                poll->stop();
                look(box);
            }
        });
        poll->start(5);
    }

    QWidget owner;
    QPushButton* ownerButton = nullptr;
    int ownerClicks = 0;
    std::unique_ptr<QTimer> poll;
};

TEST_F(TaskModalTest, ShowsThePleaseWaitBoxWithTextAndProgressWhileTheWorkRuns) {
    std::atomic<bool> looked{false};
    QString text, progressLine, modal;
    bool cancelShown = true;
    WhenBoxIsUp([&](CShowProgress* box) {
        // Wait inside the loop until the described progress is on the box.
        auto* line = box->findChild<QLabel*>(QStringLiteral("pleaseWaitProgress"));
        (void)QTest::qWaitFor([&] { return line && line->text() == QStringLiteral("2 of 5 photographs"); }, kSafetyMs);
        text = box->findChild<QLabel*>(QStringLiteral("pleaseWaitText"))->text();
        progressLine = line ? line->text() : QString();
        auto* cancel = box->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        cancelShown = cancel && cancel->isVisible();
        modal = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName() : QString();
        // The user clicks into the window behind the box.
        ClickOwnerButton();
        looked = true;
    });

    // Returns only after the work ends; during its nested event loop the poll timer finds the box
    // and runs the lambda above.
    const Task::Outcome outcome = Task::RunModal(
        &owner, QStringLiteral("Please wait while Orvanel looks for photographs..."),
        [&](std::stop_token token, TaskProgress& progress) {
            progress.SetTotal(5);
            progress.SetDone(2);
            // The work stays busy until the box has been inspected, so the box cannot close too
            // early.
            WorkerWaitFor(token, [&] { return looked.load(); });
        },
        [](const TaskProgress& progress) {
            return QStringLiteral("%1 of %2 photographs").arg(progress.Done()).arg(progress.Total());
        });

    EXPECT_EQ(outcome, Task::Outcome::Finished);
    ASSERT_TRUE(looked) << "the box never showed";
    EXPECT_EQ(text, QStringLiteral("Please wait while Orvanel looks for photographs..."));
    EXPECT_EQ(progressLine, QStringLiteral("2 of 5 photographs"));
    EXPECT_FALSE(cancelShown) << "no Cancel button for work that cannot be cancelled";
    EXPECT_EQ(modal, QStringLiteral("pleaseWait"));
    EXPECT_EQ(VisibleBox(), nullptr) << "the box goes when the work has ended";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ExpectOwnerTakesClicksAgain();
}

TEST_F(TaskModalTest, TheCancelButtonCancelsTheWork) {
    std::atomic<bool> sawStop{false};
    bool cancelShown = false;
    WhenBoxIsUp([&](CShowProgress* box) {
        auto* cancel = box->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        cancelShown = cancel && cancel->isVisible();
        ClickOwnerButton(); // the box is in the way
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
    });

    // Set in advance so the test shows that RunModal clears the error when the work is cancelled.
    QString error = QStringLiteral("untouched");
    const Task::Outcome outcome = Task::RunModal(
        &owner, QStringLiteral("Please wait while Orvanel makes the thumbnails..."),
        [&](std::stop_token token, TaskProgress&) {
            WorkerWaitFor(token, [] { return false; });
            sawStop = token.stop_requested();
        },
        {}, true, &error);

    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(outcome, Task::Outcome::Cancelled);
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(VisibleBox(), nullptr);
    ExpectOwnerTakesClicksAgain();
}

TEST_F(TaskModalTest, FailedWorkHandsBackItsText) {
    QString error;
    const Task::Outcome outcome = Task::RunModal(
        &owner, QStringLiteral("Please wait..."),
        [](std::stop_token, TaskProgress&) { throw std::runtime_error("Cannot read /media/photos/IMG_0001.JPG"); }, {},
        false, &error);
    EXPECT_EQ(outcome, Task::Outcome::Failed);
    EXPECT_EQ(error, QStringLiteral("Cannot read /media/photos/IMG_0001.JPG"));
    EXPECT_EQ(VisibleBox(), nullptr);
}

// The box stands over its owner's window, or, while that window is not shown yet (a step preparing what it shows
// before it opens), in the middle of the screen where the window will appear, never in a corner.
TEST(CShowProgressPlace, OverTheOwnersWindowOrInTheMiddleOfTheScreen) {
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    for (const bool ownerShown : {false, true}) {
        SCOPED_TRACE(ownerShown ? "owner shown" : "owner not shown yet");
        QWidget window;
        // The window sits near the screen's top-left corner, so its centre differs from the
        // screen's centre and the two expected places cannot be confused.
        window.setGeometry(screen.left() + 40, screen.top() + 30, 500, 300);
        auto* inside = new QPushButton(QStringLiteral("Next"), &window);
        if (ownerShown) {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        // The box is given a child button of the window, not the window itself, so it has to find
        // the top-level window on its own.
        CShowProgress box(inside);
        box.SetText(QStringLiteral("Please wait..."));
        box.ShowNow();
        const QPoint expected = ownerShown ? window.frameGeometry().center() : screen.center();
        // Allows 4 pixels in x and y together for rounding in frame geometry.
        EXPECT_LE((box.frameGeometry().center() - expected).manhattanLength(), 4)
            << box.frameGeometry().center().x() << "," << box.frameGeometry().center().y();
        box.hide();
    }
}
