// The simulated recording library that the burn step's tests drive: its scripting, and the result codes and the
// erase path that the real layer can only show with a real drive. What it shares with the real layer is in
// RecordingContractTest.
#include "support/SimulatedRecordingLibrary.h"
#include "BurnEvents.h"
#include "support/OffGuiThread.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using Sim = SimulatedRecordingLibrary;

// SetUp takes each test to the same start: an initialized layer with a device, a data project and
// one added file. ASSERT_EQ ends the test at the first step that fails.
class SimulatedRecordingLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(layer.Initialize(), RecordingLibrary::kInitialized);
        ASSERT_EQ(layer.SetDevice("/dev/sr0"), RecordingLibrary::kOk);
        ASSERT_EQ(layer.CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk);
        // The file's folder is written with backslashes, "\\2005\\"; the write test expects the
        // file on disc at "/2005/a.jpg".
        ASSERT_EQ(layer.AddFile({"/photos/a.jpg", "\\2005\\", ""}), RecordingLibrary::kOk);
    }

    // The simulator's scripting on the test's thread; its calls, as the wizard makes them, off it.
    Sim library;
    // library is declared before layer and events, and members are built in declaration order, so
    // it already exists when both are built from it.
    OffGuiLibrary layer{library};
    BurnEvents events{library};
};

TEST_F(SimulatedRecordingLibraryTest, BurnAnswersByTheMediumInTheDrive) {
    struct Case {
        const char* what;
        Sim::Medium medium;
        int burn;
        int mediumInformation;
    };
    // Each case sets a medium and gives the expected results of GetMediumInformation and then
    // Burn. A used disc still reports its information with kOk but refuses a burn. The 1000 of the
    // blank CD-R leaves too little room, so the burn gives kImageTooLarge.
    const std::vector<Case> cases = {
        {"no disc", Sim::NoDisc(), RecordingLibrary::kNoDisc, RecordingLibrary::kNoDisc},
        {"used CD-R", Sim::WithData("CD-R"), RecordingLibrary::kMediumNotWritable, RecordingLibrary::kOk},
        {"used DVD+RW", Sim::WithData("DVD+RW"), RecordingLibrary::kMediumNotWritable, RecordingLibrary::kOk},
        {"tiny blank", Sim::Blank("CD-R", 1000), RecordingLibrary::kImageTooLarge, RecordingLibrary::kOk},
    };
    for (const Case& c : cases) {
        library.SetMedium(c.medium);
        MediumInfo info;
        EXPECT_EQ(layer.GetMediumInformation(info), c.mediumInformation) << c.what;
        // Even with no disc, info must carry the scripted medium's type and holdsData.
        EXPECT_EQ(info.type, c.medium.type) << c.what;
        EXPECT_EQ(info.holdsData, c.medium.holdsData) << c.what;
        EXPECT_EQ(layer.Burn(), c.burn) << c.what;
    }
    // A used disc that is not rewritable cannot be erased either.
    library.SetMedium(Sim::WithData("DVD+R"));
    EXPECT_EQ(layer.Erase(true), RecordingLibrary::kNotErasable);
    // Every refusal comes back as a result code alone: no done event is raised and no disc is
    // written.
    EXPECT_TRUE(events.Names().empty());
    EXPECT_TRUE(library.WrittenDiscs().empty());
}

// A successful burn records the disc and leaves the same medium used, so the next burn is refused.
// With RenewMediumAfterWrite(true), the medium is blank again after the write.
TEST_F(SimulatedRecordingLibraryTest, WriteRecordsTheDiscAndLeavesItUsedUnlessTheMediumIsRenewed) {
    library.SetMedium(Sim::Blank("CD-R"));
    ASSERT_EQ(layer.Burn(), RecordingLibrary::kOk);
    // WaitForEnd returns the message of the done event; an empty string means success.
    EXPECT_EQ(events.WaitForEnd(), "");
    ASSERT_EQ(library.WrittenDiscs().size(), 1u);
    // WrittenDiscs maps each path on disc to the file's source path.
    EXPECT_EQ(library.WrittenDiscs()[0].files.at("/2005/a.jpg"), "/photos/a.jpg");
    EXPECT_EQ(layer.Burn(), RecordingLibrary::kMediumNotWritable);

    library.SetMedium(Sim::Blank("CD-R"));
    library.RenewMediumAfterWrite(true);
    ASSERT_EQ(layer.Burn(), RecordingLibrary::kOk);
    EXPECT_EQ(events.WaitForEnd(), "");
    EXPECT_FALSE(library.CurrentMedium().holdsData);
    EXPECT_EQ(library.WrittenDiscs().size(), 2u);
}

TEST_F(SimulatedRecordingLibraryTest, ErasingAUsedRewritableDiscMakesItWritableAgain) {
    library.SetMedium(Sim::WithData("DVD+RW"));
    DeviceCaps caps;
    ASSERT_EQ(layer.GetDeviceCapabilities(caps), RecordingLibrary::kOk);
    // The drive advertises DVD+RW erasing before the erase is tried.
    EXPECT_TRUE(caps.flags & DeviceCaps::kEraseDvdPlusRw);
    ASSERT_EQ(layer.Burn(), RecordingLibrary::kMediumNotWritable);

    ASSERT_EQ(layer.Erase(true), RecordingLibrary::kOk);
    EXPECT_EQ(events.WaitForEnd(), "");
    // The erase ends with an "erase done: " event with an empty message, and AnyOnTestThread
    // confirms that no event was raised on the test thread.
    EXPECT_EQ(events.Names().back(), "erase done: ");
    EXPECT_FALSE(events.AnyOnTestThread());
    EXPECT_FALSE(library.CurrentMedium().holdsData);

    // Clearing the erase's events first means the following WaitForEnd reads the burn's own end.
    events.Clear();
    ASSERT_EQ(layer.Burn(), RecordingLibrary::kOk);
    EXPECT_EQ(events.WaitForEnd(), "");
}

// A scripted failure does not change the call's kOk result; it shows only as the message of the
// done event. A failed erase leaves the data on the disc, and a failed write leaves the medium
// blank and records no disc.
TEST_F(SimulatedRecordingLibraryTest, ScriptedFailuresReachTheDoneEvents) {
    library.SetMedium(Sim::WithData("CD-RW"));
    library.FailNextErase("The drive does not answer.");
    ASSERT_EQ(layer.Erase(true), RecordingLibrary::kOk);
    EXPECT_EQ(events.WaitForEnd(), "The drive does not answer.");
    EXPECT_TRUE(library.CurrentMedium().holdsData);

    library.SetMedium(Sim::Blank("CD-R"));
    library.FailNextWrite("Write error at sector 1234.");
    ASSERT_EQ(layer.Burn(), RecordingLibrary::kOk);
    EXPECT_EQ(events.WaitForEnd(), "Write error at sector 1234.");
    EXPECT_FALSE(library.CurrentMedium().holdsData);
    EXPECT_TRUE(library.WrittenDiscs().empty());
}

// A queued result answers one call only, so the second SetDevice gives kOk. InsertAfterEject swaps
// in the blank disc on eject. The held write keeps the library busy, so ClearAll gives kBusy until
// ReleaseWrite.
TEST_F(SimulatedRecordingLibraryTest, QueuedResultsEjectsAndHeldWrites) {
    library.QueueResult("SetDevice", RecordingLibrary::kUnknownDevice);
    EXPECT_EQ(layer.SetDevice("/dev/sr0"), RecordingLibrary::kUnknownDevice);
    EXPECT_EQ(layer.SetDevice("/dev/sr0"), RecordingLibrary::kOk);

    library.SetMedium(Sim::WithData("CD-R"));
    library.InsertAfterEject(Sim::Blank("CD-R"));
    EXPECT_EQ(layer.EjectDevice(), RecordingLibrary::kOk);
    EXPECT_FALSE(library.CurrentMedium().holdsData);

    library.HoldWrites(true);
    ASSERT_EQ(layer.Burn(), RecordingLibrary::kOk);
    // WaitUntilHeld makes sure the write has reached its hold before Busy and ClearAll are
    // checked.
    library.WaitUntilHeld();
    EXPECT_TRUE(library.Busy());
    EXPECT_EQ(layer.ClearAll(), RecordingLibrary::kBusy);
    library.ReleaseWrite();
    EXPECT_EQ(events.WaitForEnd(), "");
    // The only AddFile call is the one from SetUp; the burn itself adds no AddFile call.
    EXPECT_EQ(library.CallsOf("AddFile"), std::vector<std::string>{"AddFile(/photos/a.jpg -> /2005/a.jpg)"});
}

// The thread that made the library plays the GUI thread: a call that reaches the drive from it fails the test, and
// a slow drive answers every such call after its delay.
TEST_F(SimulatedRecordingLibraryTest, DriveCallsFromTheGuiThreadFailAndASlowDriveTakesItsTime) {
    RecordingResult result;
    // The call is made directly on library from the thread that made it. It must raise this
    // non-fatal failure, return kDriveNotOpened and not count as an eject.
    EXPECT_NONFATAL_FAILURE(result = library.EjectDevice(), "EjectDevice() was called on the GUI thread");
    EXPECT_EQ(result, RecordingLibrary::kDriveNotOpened);
    EXPECT_EQ(library.EjectCount(), 0);
    EXPECT_EQ(library.ClearAll(), RecordingLibrary::kOk); // not a drive call

    library.SetDriveDelay(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    MediumInfo medium;
    EXPECT_EQ(layer.GetMediumInformation(medium), RecordingLibrary::kOk);
    // Only a lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

} // namespace
