#include "burn/ui/RecordingEvents.h"

#include "support/OffGuiThread.h"
#include "support/SimulatedRecordingLibrary.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSafetyMs = 10000;

// A simulated drive that also keeps a copy of every handler installed on it, as a layer thread does when it is
// about to raise an event, so a test can raise events through handlers that the library no longer holds.
class KeepingLibrary : public SimulatedRecordingLibrary {
public:
    void SetBurnDoneEventCallback(BurnDoneCallback callback) override {
        Keep(burnDone, callback);
        SimulatedRecordingLibrary::SetBurnDoneEventCallback(std::move(callback));
    }
    void SetProcessEventCallback(ProcessCallback callback) override {
        Keep(process, callback);
        SimulatedRecordingLibrary::SetProcessEventCallback(std::move(callback));
    }
    void SetEraseDoneEventCallback(EraseDoneCallback callback) override {
        Keep(eraseDone, callback);
        SimulatedRecordingLibrary::SetEraseDoneEventCallback(std::move(callback));
    }
    void SetFinalizeEventCallback(FinalizeCallback callback) override {
        Keep(finalize, callback);
        SimulatedRecordingLibrary::SetFinalizeEventCallback(std::move(callback));
    }

    // Raises one of each event through the kept handlers, on the calling thread.
    void RaiseThroughKeptHandlers() const {
        ProcessInfo info;
        info.percent = 42.0f;
        process(info);
        finalize();
        burnDone("kept");
        eraseDone("kept");
    }

    // Every handler set so far, by whether it was empty: "+" installed, "-" removed.
    std::vector<std::string> installs;
    BurnDoneCallback burnDone;
    ProcessCallback process;
    EraseDoneCallback eraseDone;
    FinalizeCallback finalize;

private:
    template <typename F> void Keep(F& kept, const F& callback) {
        installs.push_back(callback ? "+" : "-");
        if (callback)
            kept = callback;
    }
};

// Collects what a bridge delivers, as seen by one receiver object.
struct Received {
    std::vector<std::string> events;
    std::vector<float> percents;
    bool offGuiThread = false;

    void Connect(RecordingEvents& bridge, QObject* receiver) {
        QObject::connect(&bridge, &RecordingEvents::process, receiver, [this](const ProcessInfo& info) {
            Add("process");
            percents.push_back(info.percent);
        });
        QObject::connect(&bridge, &RecordingEvents::finalizing, receiver, [this] { Add("finalizing"); });
        QObject::connect(&bridge, &RecordingEvents::burnDone, receiver,
                         [this](const QString& error) { Add("burn done: " + error.toStdString()); });
        QObject::connect(&bridge, &RecordingEvents::eraseDone, receiver,
                         [this](const QString& error) { Add("erase done: " + error.toStdString()); });
    }
    void Add(const std::string& event) {
        if (QThread::currentThread() != qApp->thread())
            offGuiThread = true;
        events.push_back(event);
    }
    bool WaitFor(const std::string& last) {
        return QTest::qWaitFor([&] { return !events.empty() && events.back() == last; }, kSafetyMs);
    }
};

class RecordingEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(library.Initialize(), RecordingLibrary::kInitialized);
        ASSERT_EQ(layer.SetDevice("/dev/sr0"), RecordingLibrary::kOk);
        ASSERT_EQ(library.CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk);
    }

    // The library outlives every bridge of a test. Its drive is called off the GUI thread, as the steps call it.
    KeepingLibrary library;
    OffGuiLibrary layer{library};
};

} // namespace

// ---- delivery on the GUI thread

TEST_F(RecordingEventsTest, AWriteDeliversItsEventsInOrderOnTheGuiThread) {
    RecordingEvents bridge(library);
    QObject step;
    Received got;
    got.Connect(bridge, &step);

    ASSERT_EQ(layer.Burn(), RecordingLibrary::kOk);
    // The layer's thread raises every event and ends while the GUI thread is not looking at its queue: nothing
    // may have reached the step yet, since it would have been called on the layer's thread.
    library.WaitIdle();
    EXPECT_TRUE(got.events.empty());

    ASSERT_TRUE(got.WaitFor("burn done: "));
    EXPECT_FALSE(got.offGuiThread);
    const std::vector<std::string> expected = {"process", "process",    "process",    "process",
                                               "process", "finalizing", "burn done: "};
    EXPECT_EQ(got.events, expected);
    EXPECT_EQ(got.percents, (std::vector<float>{0.0f, 25.0f, 50.0f, 75.0f, 100.0f}));
}

TEST_F(RecordingEventsTest, ErrorsOfWritesAndErasesArriveAsText) {
    RecordingEvents bridge(library);
    QObject step;
    Received got;
    got.Connect(bridge, &step);

    library.FailNextWrite("The disc could not be written.");
    ASSERT_EQ(layer.Burn(), RecordingLibrary::kOk);
    ASSERT_TRUE(got.WaitFor("burn done: The disc could not be written."));

    library.SetMedium(SimulatedRecordingLibrary::WithData("DVD+RW"));
    library.FailNextErase("The disc could not be erased.");
    ASSERT_EQ(layer.Erase(true), RecordingLibrary::kOk);
    ASSERT_TRUE(got.WaitFor("erase done: The disc could not be erased."));

    got.events.clear();
    ASSERT_EQ(layer.Erase(true), RecordingLibrary::kOk);
    ASSERT_TRUE(got.WaitFor("erase done: "));
    EXPECT_EQ(got.events, (std::vector<std::string>{"process", "process", "process", "erase done: "}));
    EXPECT_FALSE(got.offGuiThread);
}

TEST_F(RecordingEventsTest, EventsRaisedOnTheGuiThreadItselfAlsoComeLater) {
    // A handler called from inside a step's own call must not re-enter that step.
    RecordingEvents bridge(library);
    QObject step;
    Received got;
    got.Connect(bridge, &step);
    library.RaiseThroughKeptHandlers();
    EXPECT_TRUE(got.events.empty());
    ASSERT_TRUE(got.WaitFor("erase done: kept"));
    EXPECT_EQ(got.events, (std::vector<std::string>{"process", "finalizing", "burn done: kept", "erase done: kept"}));
}

// ---- receivers and bridges that are gone

TEST_F(RecordingEventsTest, AStepDestroyedBeforeDeliveryIsNeverCalled) {
    RecordingEvents bridge(library);
    auto* goneStep = new QObject;
    Received gone;
    gone.Connect(bridge, goneStep);
    QObject liveStep;
    Received live;
    live.Connect(bridge, &liveStep);

    ASSERT_EQ(layer.Burn(), RecordingLibrary::kOk);
    library.WaitIdle(); // every event is queued now
    delete goneStep;

    ASSERT_TRUE(live.WaitFor("burn done: ")) << "the events were delivered";
    EXPECT_TRUE(gone.events.empty());
}

TEST_F(RecordingEventsTest, DestroyingTheBridgeRemovesItsHandlersAndDropsQueuedEvents) {
    auto bridge = std::make_unique<RecordingEvents>(library);
    QObject step;
    Received got;
    got.Connect(*bridge, &step);
    EXPECT_EQ(library.installs, (std::vector<std::string>{"+", "+", "+", "+"}));

    ASSERT_EQ(layer.Burn(), RecordingLibrary::kOk);
    library.WaitIdle(); // every event is queued on the bridge
    bridge.reset();
    EXPECT_EQ(library.installs, (std::vector<std::string>{"+", "+", "+", "+", "-", "-", "-", "-"}));

    // The next write raises its events into the empty handlers; none reaches the step, nothing breaks.
    library.SetMedium(SimulatedRecordingLibrary::Blank("DVD+R"));
    ASSERT_EQ(layer.Burn(), RecordingLibrary::kOk);
    library.WaitIdle();
    QTest::qWait(50);
    EXPECT_TRUE(got.events.empty());
    EXPECT_EQ(library.WrittenDiscs().size(), 2u);
}

TEST_F(RecordingEventsTest, AHandlerStillRunningOnALayerThreadCannotReachADestroyedBridge) {
    auto bridge = std::make_unique<RecordingEvents>(library);
    QObject step;
    Received got;
    got.Connect(*bridge, &step);
    QPointer<RecordingEvents> watch(bridge.get());

    // A layer thread raises events through handlers it copied while the bridge existed, before, during and after
    // the bridge's destruction.
    std::atomic<bool> stop{false};
    std::atomic<int> raised{0};
    std::thread layer([&] {
        while (!stop) {
            library.RaiseThroughKeptHandlers();
            ++raised;
        }
        for (int i = 0; i < 100; ++i)
            library.RaiseThroughKeptHandlers();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return raised > 20 && !got.events.empty(); }, kSafetyMs));
    bridge.reset();
    const std::size_t before = got.events.size();
    stop = true;
    layer.join();
    QTest::qWait(50);

    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(got.events.size(), before) << "an event reached the step after its bridge was destroyed";
    EXPECT_FALSE(got.offGuiThread);
}
