// What every recording layer must do, run against the simulated library that the wizard's tests drive and against
// the real layer's disc-image drive, so that the two cannot drift apart. Each factory makes a layer, not yet
// started, whose chosen drive holds a blank medium of the given type and capacity (0: the type's own). The tests
// call it as the wizard does, off the thread that plays the GUI thread.
#include "BurnEvents.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "support/FixedClock.h"
#include "support/OffGuiThread.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace {

using Lib = RecordingLibrary;

// Builds the libburn layer with a disc-image drive that writes into the temp folder's "images"
// subfolder, with the requested medium type and capacity. A fixed clock keeps time-derived values
// in the image the same on every run. Every call goes through OffGuiLibrary, as it does for the
// simulated layer.
struct RealLayer {
    explicit RealLayer(const TempDir& temp) : temp(temp) {}
    std::unique_ptr<RecordingLibrary> Make(const std::string& type, std::uint64_t capacity) {
        DiscImageSettings settings;
        settings.folder = temp / "images";
        settings.mediumType = type;
        settings.capacity = capacity;
        settings.clock = &clock;
        return std::make_unique<OffGuiLibrary>(std::make_unique<LibburnRecordingLibrary>(settings));
    }
    // Held by reference: the fixture declares temp before factory, so the folder exists when the
    // factory is built and outlives it.
    const TempDir& temp;
    const FixedClock clock{{1, 2, 2025}};
};

// Lists a simulated writer and then the disc-image entry, so the list ends with the disc-image
// address as the device test requires. RenewMediumAfterWrite puts a blank medium back after each
// write, which the write test checks.
struct SimulatedLayer {
    explicit SimulatedLayer(const TempDir&) {}
    std::unique_ptr<RecordingLibrary> Make(const std::string& type, std::uint64_t capacity) {
        auto library = std::make_unique<SimulatedRecordingLibrary>();
        library->SetDevices(
            {{"Simulated writer (/dev/sr0)", "/dev/sr0"}, {"Disc image file (" + type + ")", Lib::kDiscImageAddress}});
        library->SetMedium(SimulatedRecordingLibrary::Blank(type, static_cast<double>(capacity)));
        library->RenewMediumAfterWrite(true);
        return std::make_unique<OffGuiLibrary>(std::move(library));
    }
};

template <typename Factory> class RecordingContractTest : public ::testing::Test {
protected:
    // Drops the event recorder before the library it was built on, while temp and factory still
    // exist.
    ~RecordingContractTest() override {
        events.reset();
        library.reset();
    }

    // A started layer with the disc-image drive chosen and an empty project.
    void Start(const std::string& type = "DVD+R", std::uint64_t capacity = 0) {
        // Start runs several times in one test in the media loops; resetting events first ensures
        // the old recorder is gone before the assignment below replaces its library.
        events.reset();
        library = factory.Make(type, capacity);
        ASSERT_EQ(library->Initialize(), Lib::kInitialized);
        ASSERT_EQ(library->SetDevice(Lib::kDiscImageAddress), Lib::kOk);
        ASSERT_EQ(library->CreateProject(Lib::kDataProject), Lib::kOk);
        // Created only after every setup call has passed. An ASSERT failure in this void helper
        // returns from Start alone, leaving events null, so a test should not rely on it after a
        // failed start.
        events = std::make_unique<BurnEvents>(*library);
    }

    // Writes a file of bytes 'x' characters into the temp folder and adds it at the disc root. For
    // example, 10 * 2048 gives a 20480-byte photo.jpg.
    void AddFile(std::size_t bytes, const std::string& name = "photo.jpg") {
        const std::string source = temp.Write(name, std::string(bytes, 'x'));
        ASSERT_EQ(library->AddFile({source, "/", ""}), Lib::kOk);
    }

    TempDir temp;
    Factory factory{temp};
    std::unique_ptr<RecordingLibrary> library;
    std::unique_ptr<BurnEvents> events;
};

using Layers = ::testing::Types<RealLayer, SimulatedLayer>;
// Names the typed instances "Real" and "Simulated" instead of by index, so a failure shows which
// layer broke the contract.
class LayerNames {
public:
    template <typename T> static std::string GetName(int) {
        return std::is_same_v<T, RealLayer> ? "Real" : "Simulated";
    }
};
TYPED_TEST_SUITE(RecordingContractTest, Layers, LayerNames);

// Before Initialize, every call answers kNotInitialized. After it, project calls answer kNoProject
// and drive calls answer kNoDevice. Once a project exists, Burn still needs a drive.
TYPED_TEST(RecordingContractTest, CallsNeedAStartedLayerThenAProjectAndADrive) {
    TempDir& temp = this->temp;
    auto library = this->factory.Make("DVD+R", 0);
    MediumInfo medium;
    DeviceCaps caps;
    ProjectOptions options;
    std::vector<DeviceEntry> devices;
    double size = 0;
    const std::vector<std::pair<const char*, std::function<int()>>> beforeStart = {
        {"GetDevices", [&] { return library->GetDevices(devices); }},
        {"SetDevice", [&] { return library->SetDevice(Lib::kDiscImageAddress); }},
        {"CreateProject", [&] { return library->CreateProject(Lib::kDataProject); }},
        {"GetOptions", [&] { return library->GetOptions(options); }},
        {"AddFile",
         [&] {
             // temp / "x" is never created, so the expected codes require the state checks to
             // answer before the source is looked at.
             return library->AddFile({temp / "x", "/", ""});
         }},
        {"GetImageSize", [&] { return library->GetImageSize(size); }},
        {"GetMediumInformation", [&] { return library->GetMediumInformation(medium); }},
        {"GetDeviceCapabilities", [&] { return library->GetDeviceCapabilities(caps); }},
        {"SetBurnSpeed", [&] { return library->SetBurnSpeed(0); }},
        {"EjectDevice", [&] { return library->EjectDevice(); }},
        {"Erase", [&] { return library->Erase(true); }},
        {"Burn", [&] { return library->Burn(); }},
        {"CancelBurn", [&] { return library->CancelBurn(); }},
    };
    for (const auto& [name, call] : beforeStart)
        EXPECT_EQ(call(), Lib::kNotInitialized) << name;

    ASSERT_EQ(library->Initialize(), Lib::kInitialized);
    // A second Initialize is no error and keeps answering kInitialized.
    EXPECT_EQ(library->Initialize(), Lib::kInitialized);
    EXPECT_EQ(library->AddFile({temp / "x", "/", ""}), Lib::kNoProject);
    EXPECT_EQ(library->GetOptions(options), Lib::kNoProject);
    EXPECT_EQ(library->GetImageSize(size), Lib::kNoProject);
    EXPECT_EQ(library->GetMediumInformation(medium), Lib::kNoDevice);
    EXPECT_EQ(library->Erase(true), Lib::kNoDevice);
    ASSERT_EQ(library->CreateProject(Lib::kDataProject), Lib::kOk);
    EXPECT_EQ(library->Burn(), Lib::kNoDevice);
    EXPECT_EQ(library->GetOptions(options), Lib::kOk);
}

TYPED_TEST(RecordingContractTest, DeviceListEndsWithTheDiscImageDriveAndEveryListedDriveCanBeChosen) {
    this->Start();
    std::vector<DeviceEntry> devices;
    ASSERT_EQ(this->library->GetDevices(devices), Lib::kOk);
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices.back().address, Lib::kDiscImageAddress);
    for (const DeviceEntry& device : devices) {
        EXPECT_FALSE(device.text.empty()) << device.address;
        EXPECT_EQ(this->library->SetDevice(device.address), Lib::kOk) << device.address;
    }
    EXPECT_EQ(this->library->SetDevice("/dev/no-such-writer"), Lib::kUnknownDevice);
    // An empty address means no drive is chosen, which is a different answer from an address that
    // is not listed.
    EXPECT_EQ(this->library->SetDevice(""), Lib::kNoDevice);
}

TYPED_TEST(RecordingContractTest, ProjectCallsAnswerTheirResultCodes) {
    this->Start();
    RecordingLibrary& library = *this->library;
    const TempDir& temp = this->temp;
    // The cases below rely on "f" existing. Parent and name may use backslashes as separators, and
    // creating an existing folder again is no error.
    ASSERT_EQ(library.CreateDir("f", "/"), Lib::kOk);
    const std::vector<std::tuple<const char*, std::function<int()>, int>> cases = {
        {"existing folder again", [&] { return library.CreateDir("f", "\\"); }, Lib::kOk},
        {"nested folders", [&] { return library.CreateDir("2005\\June", "/f"); }, Lib::kOk},
        {"empty folder name", [&] { return library.CreateDir("", "/f"); }, Lib::kBadDiscPath},
        {"missing source folder",
         [&] {
             return library.AddDir({temp / "none", "/", "*.*", 0x3F, true, 0});
         },
         Lib::kSourceMissing},
        {"unknown mode",
         [&] {
             return library.AddDir({temp.Path(), "/", "*.*", 0x3F, false, 1});
         },
         Lib::kBadParameter},
        {"audio project", [&] { return library.CreateProject(1); }, Lib::kUnsupportedProject},
        {"negative speed", [&] { return library.SetBurnSpeed(-1); }, Lib::kBadParameter},
        {"any speed", [&] { return library.SetBurnSpeed(1385); }, Lib::kOk},
        {"cancel with no write", [&] { return library.CancelBurn(); }, Lib::kNotBurning},
    };
    // Each case carries its own description, so a failing expectation names it.
    for (const auto& [what, call, expected] : cases)
        EXPECT_EQ(call(), expected) << what;

    // Options stay what was set until the next project.
    ProjectOptions options;
    ASSERT_EQ(library.GetOptions(options), Lib::kOk);
    options.label = "01022025";
    options.joliet = false;
    ASSERT_EQ(library.SetOptions(options), Lib::kOk);
    // ClearAll keeps the options that were set. Only a new CreateProject brings back the defaults:
    // an empty label and Joliet on.
    ASSERT_EQ(library.ClearAll(), Lib::kOk);
    ProjectOptions read;
    ASSERT_EQ(library.GetOptions(read), Lib::kOk);
    EXPECT_EQ(read.label, "01022025");
    EXPECT_FALSE(read.joliet);
    ASSERT_EQ(library.CreateProject(Lib::kDataProject), Lib::kOk);
    ASSERT_EQ(library.GetOptions(read), Lib::kOk);
    EXPECT_EQ(read.label, "");
    EXPECT_TRUE(read.joliet);
}

// Even an empty project has a size above zero. Adding a 20480-byte file and calling Prepare grows
// the size by at least 20480 bytes, and ClearAll brings it back to exactly the empty size.
TYPED_TEST(RecordingContractTest, ImageSizeFollowsTheProject) {
    this->Start();
    double empty = 0;
    ASSERT_EQ(this->library->GetImageSize(empty), Lib::kOk);
    EXPECT_GT(empty, 0.0);
    // Every size is a whole number of 2048-byte blocks.
    EXPECT_EQ(std::fmod(empty, 2048.0), 0.0);
    this->AddFile(10 * 2048);
    ASSERT_EQ(this->library->Prepare(), Lib::kOk);
    double one = 0;
    ASSERT_EQ(this->library->GetImageSize(one), Lib::kOk);
    EXPECT_GE(one, empty + 10 * 2048);
    EXPECT_EQ(std::fmod(one, 2048.0), 0.0);
    ASSERT_EQ(this->library->ClearAll(), Lib::kOk);
    double cleared = 0;
    ASSERT_EQ(this->library->GetImageSize(cleared), Lib::kOk);
    EXPECT_EQ(cleared, empty);
}

// Each pass rebuilds the layer around that medium. The free bytes must equal the given capacity
// exactly, for example 200000 for the CD-R. Capabilities and eject only need to succeed.
TYPED_TEST(RecordingContractTest, TheDriveHoldsABlankMediumOfItsTypeAndCapacity) {
    const std::vector<std::pair<std::string, std::uint64_t>> media = {
        {"CD-R", 200'000}, {"DVD+RW", 1'000'000}, {"DVD-R", 4'000'000'000}};
    for (const auto& [type, capacity] : media) {
        this->Start(type, capacity);
        MediumInfo medium;
        ASSERT_EQ(this->library->GetMediumInformation(medium), Lib::kOk) << type;
        EXPECT_EQ(medium.type, type);
        EXPECT_FALSE(medium.holdsData) << type;
        EXPECT_EQ(medium.freeBytes, static_cast<double>(capacity)) << type;
        DeviceCaps caps;
        EXPECT_EQ(this->library->GetDeviceCapabilities(caps), Lib::kOk) << type;
        EXPECT_EQ(this->library->EjectDevice(), Lib::kOk) << type;
    }
}

// A successful write raises only "process" events, then one "finalize", then "burn done: " with an
// empty error. The percents never go down, end at 100, and none of the events is raised on the
// test thread.
TYPED_TEST(RecordingContractTest, WriteReportsProgressThenFinalizeThenBurnDoneFromItsOwnThread) {
    this->Start();
    this->AddFile(300'000);
    ASSERT_EQ(this->library->Burn(), Lib::kOk);
    EXPECT_EQ(this->events->WaitForEnd(), "");
    const std::vector<std::string> names = this->events->Names();
    // At least one "process" event has to come before the last two.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.back(), "burn done: ");
    EXPECT_EQ(names[names.size() - 2], "finalize");
    for (std::size_t i = 0; i + 2 < names.size(); ++i)
        EXPECT_EQ(names[i], "process") << i;
    const std::vector<float> percents = this->events->Percents();
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100.0f);
    EXPECT_FALSE(this->events->AnyOnTestThread());

    // The drive is ready for the next disc, which is blank.
    MediumInfo medium;
    ASSERT_EQ(this->library->GetMediumInformation(medium), Lib::kOk);
    EXPECT_FALSE(medium.holdsData);
    // The write is over once its done event has come, so there is nothing left to cancel.
    EXPECT_EQ(this->library->CancelBurn(), Lib::kNotBurning);
}

// A 300000-byte file cannot fit on a 200000-byte CD-R. Burn refuses it at once, before any event,
// and records no image path.
TYPED_TEST(RecordingContractTest, ImageLargerThanTheMediumIsRefusedWithoutEvents) {
    this->Start("CD-R", 200'000);
    this->AddFile(300'000);
    EXPECT_EQ(this->library->Burn(), Lib::kImageTooLarge);
    EXPECT_TRUE(this->events->Names().empty());
    EXPECT_EQ(this->library->LastImagePath(), "");
}

TYPED_TEST(RecordingContractTest, CancelMidWriteEndsWithAnErrorTextAndNoFinalize) {
    this->Start();
    // The 8000000-byte file keeps the write running long enough for the cancel in the first
    // process handler to land before it ends.
    this->AddFile(8'000'000);
    int cancelled = -1;
    // Cancel is called from inside the first process handler, on the layer's own thread, and must
    // answer kOk there.
    this->events->OnFirstProcess([&] { cancelled = this->library->CancelBurn(); });
    ASSERT_EQ(this->library->Burn(), Lib::kOk);
    const std::string error = this->events->WaitForEnd();
    EXPECT_EQ(cancelled, Lib::kOk);
    EXPECT_NE(error, "");
    const std::vector<std::string> names = this->events->Names();
    // A cancelled write still ends with a done event, carrying the same error that WaitForEnd
    // returned, and never reaches finalize.
    EXPECT_EQ(names.back(), "burn done: " + error);
    EXPECT_EQ(std::count(names.begin(), names.end(), "finalize"), 0);
    EXPECT_EQ(this->library->LastImagePath(), "");
    EXPECT_EQ(this->library->CancelBurn(), Lib::kNotBurning);
}

// While a write runs, each call in the list must answer kBusy, and GetOptions must still answer
// kOk. The done handler starts a second burn, so the layer has to count the first write as ended
// before it raises its done event.
TYPED_TEST(RecordingContractTest, CallsAnswerBusyDuringAWriteAndTheDoneEventMayStartTheNext) {
    this->Start();
    this->AddFile(2'000'000);
    RecordingLibrary& library = *this->library;
    const TempDir& temp = this->temp;
    std::vector<DeviceEntry> devices;
    MediumInfo medium;
    DeviceCaps caps;
    double size = 0;
    const std::vector<std::pair<const char*, std::function<int()>>> refused = {
        {"GetDevices", [&] { return library.GetDevices(devices); }},
        {"SetDevice", [&] { return library.SetDevice(Lib::kDiscImageAddress); }},
        {"CreateProject", [&] { return library.CreateProject(Lib::kDataProject); }},
        {"SetOptions", [&] { return library.SetOptions(ProjectOptions{}); }},
        {"ClearAll", [&] { return library.ClearAll(); }},
        {"CreateDir", [&] { return library.CreateDir("x", "/"); }},
        {"AddFile",
         [&] {
             return library.AddFile({temp / "photo.jpg", "/x", ""});
         }},
        {"AddDir",
         [&] {
             return library.AddDir({temp.Path(), "/y", "*.*", 0x3F, false, 0});
         }},
        {"Prepare", [&] { return library.Prepare(); }},
        {"GetImageSize", [&] { return library.GetImageSize(size); }},
        {"GetMediumInformation", [&] { return library.GetMediumInformation(medium); }},
        {"GetDeviceCapabilities", [&] { return library.GetDeviceCapabilities(caps); }},
        {"SetBurnSpeed", [&] { return library.SetBurnSpeed(0); }},
        {"EjectDevice", [&] { return library.EjectDevice(); }},
        {"Erase", [&] { return library.Erase(true); }},
        {"Burn", [&] { return library.Burn(); }},
        {"VerifyDisc",
         [&] {
             DiscCheck check;
             return library.VerifyDisc(VerifyRequest{}, check);
         }},
    };
    std::vector<std::string> notBusy;
    int optionsAnswer = -1;
    // The first process event arrives while the write is certainly still running, so every check
    // in this handler sees a busy layer.
    this->events->OnFirstProcess([&] {
        for (const auto& [name, call] : refused)
            if (call() != Lib::kBusy)
                notBusy.push_back(name);
        ProjectOptions options;
        optionsAnswer = library.GetOptions(options);
    });
    // The burn-done handler goes on with the next disc, as the burn step does.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> done;
    int secondBurn = -1;
    library.SetBurnDoneEventCallback([&](const std::string& error) {
        std::lock_guard lock(mutex);
        done.push_back(error);
        // Only the first done starts another burn, so exactly two done events are expected, both
        // with empty errors.
        if (done.size() == 1)
            secondBurn = library.Burn();
        changed.notify_all();
    });
    ASSERT_EQ(library.Burn(), Lib::kOk);
    {
        std::unique_lock lock(mutex);
        // Waits at most a minute. If fewer than two done events arrive, the expectations below
        // fail instead of the test hanging.
        changed.wait_for(lock, std::chrono::minutes(1), [&] { return done.size() == 2; });
    }
    EXPECT_EQ(notBusy, std::vector<std::string>{});
    EXPECT_EQ(optionsAnswer, Lib::kOk);
    EXPECT_EQ(secondBurn, Lib::kOk);
    EXPECT_EQ(done, (std::vector<std::string>{"", ""}));
}

// Write-once types answer kNotErasable at once and raise no events. Rewritable types erase in the
// background with "process" events, then "erase done: " at 100 percent, away from the test thread,
// and leave a blank medium.
TYPED_TEST(RecordingContractTest, ErasingABlankDiscSucceedsWhenItIsRewritableAndIsRefusedOtherwise) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"CD-R", Lib::kNotErasable}, {"DVD+R", Lib::kNotErasable}, {"DVD-R", Lib::kNotErasable},
        {"CD-RW", Lib::kOk},         {"DVD+RW", Lib::kOk},         {"DVD-RW", Lib::kOk},
    };
    for (const auto& [type, expected] : cases) {
        this->Start(type);
        ASSERT_EQ(this->library->Erase(true), expected) << type;
        if (expected != Lib::kOk) {
            EXPECT_TRUE(this->events->Names().empty()) << type;
            continue;
        }
        EXPECT_EQ(this->events->WaitForEnd(), "") << type;
        const std::vector<std::string> names = this->events->Names();
        EXPECT_EQ(names.back(), "erase done: ") << type;
        // Every event except the last one has to be "process".
        EXPECT_EQ(std::count(names.begin(), names.end(), "process"), static_cast<long>(names.size()) - 1) << type;
        EXPECT_EQ(this->events->Percents().back(), 100.0f) << type;
        EXPECT_FALSE(this->events->AnyOnTestThread()) << type;
        // An erase is no write.
        EXPECT_EQ(this->library->CancelBurn(), Lib::kNotBurning) << type;
        MediumInfo medium;
        ASSERT_EQ(this->library->GetMediumInformation(medium), Lib::kOk) << type;
        EXPECT_FALSE(medium.holdsData) << type;
    }
}

TYPED_TEST(RecordingContractTest, ResultTextsAreTheFixedSentencesWithTheCallsOwnDetailAfterThem) {
    this->Start();
    // Walks every code from kOk through kDiscUnreadable, which requires the codes to be
    // contiguous.
    for (int code = Lib::kOk; code <= Lib::kDiscUnreadable; ++code) {
        std::string fixed = Lib::ResultText(code);
        ASSERT_EQ(fixed.back(), '.') << code;
        EXPECT_EQ(RecordingResult(code).Text(), fixed) << code;
        fixed.pop_back();
        // A detail replaces the closing period: for a fixed text "X." and the detail "what
        // failed", the result reads "X: what failed".
        EXPECT_EQ(RecordingResult(code, "what failed").Text(), fixed + ": what failed") << code;
    }
    const RecordingResult unknown = this->library->SetDevice("/dev/no-such-writer");
    EXPECT_EQ(unknown, Lib::kUnknownDevice);
    // rfind with position 0 checks for a prefix only, so the text must start with the fixed
    // sentence whether or not the layer adds a detail after it.
    EXPECT_EQ(unknown.Text().rfind("The chosen writer drive could not be found", 0), 0u) << unknown.Text();
}

} // namespace
