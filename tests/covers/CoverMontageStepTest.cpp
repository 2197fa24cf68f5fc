/*
 * Tests the wizard step that builds the front and DVD cover montages on a worker thread while a
 * modal progress dialog is shown. Each test takes a fresh TestWizard, fills run.coverImageSources
 * with photographs written by FreeImage, and runs the step, mostly under RunModal with a script
 * that acts on the dialog. The results are read back from run, from the output files and from the
 * recorded messages. The cancel test swaps in a builder that holds the worker until the stop is
 * seen, so the test can check that the dialog stays open until the worker returns.
 */
#include "covers/ui/CoverMontageStep.h"

#include "covers/core/CoverMontage.h"

#include "support/ModalScript.h"
#include "support/TestWizard.h"

#include <FreeImage.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Writes a small photograph of one colour and returns its path.
std::string MakePhoto(const TempDir& dir, const std::string& name, BYTE shade) {
    // 80x60 at 24 bits, saved as JPEG at quality 90; callers pass i*40 as the shade, which fits in
    // a byte for the counts used here.
    FIBITMAP* bitmap = FreeImage_Allocate(80, 60, 24);
    RGBQUAD fill = {shade, BYTE(255 - shade), 90, 0};
    for (unsigned y = 0; y < 60; ++y)
        for (unsigned x = 0; x < 80; ++x)
            FreeImage_SetPixelColor(bitmap, x, y, &fill);
    const std::string path = dir / name;
    EXPECT_TRUE(FreeImage_Save(FIF_JPEG, bitmap, path.c_str(), 90));
    FreeImage_Unload(bitmap);
    return path;
}

// Lets the GUI run until `condition` holds; false when it did not within the safety limit.
template <typename Condition> bool SpinUntil(Condition condition) {
    // Each pass handles events for at most 10 ms, and after 10 seconds it gives up, so a hung step
    // fails the test instead of blocking it.
    QElapsedTimer safety;
    safety.start();
    while (!condition()) {
        if (safety.elapsed() > 10000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

struct Size {
    unsigned width = 0;
    unsigned height = 0;
};

Size JpegSize(const std::string& path) {
    // Anything not a JPEG, a missing file included, gives 0x0, so the size checks fail without
    // trying to load it.
    if (FreeImage_GetFileType(path.c_str(), 0) != FIF_JPEG)
        return {};
    FIBITMAP* bitmap = FreeImage_Load(FIF_JPEG, path.c_str(), 0);
    const Size size{FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap)};
    FreeImage_Unload(bitmap);
    return size;
}

struct CoverThumbs : TestWizard {
    // The output paths the step is expected to record in run.coverImages, in this order.
    std::string front = paths.CoverFolder() + "/front.jpg";
    std::string dvd = paths.CoverFolder() + "/dvd.jpg";

    void Photos(int count) {
        // Photos are written into dir/photos, which callers must create first.
        for (int i = 0; i < count; ++i)
            run.coverImageSources.push_back(MakePhoto(dir, "photos/" + std::to_string(i) + ".jpg", BYTE(i * 40)));
    }
};

TEST(CoverThumbsStep, BuildsBothMontagesAndEndsWithOk) {
    CoverThumbs w;
    std::filesystem::create_directories(w.dir / "photos");
    w.Photos(3);
    CoverMontageStep step(w.context);
    // Before RunStep, the step shows the waiting text and hides Next and Back.
    EXPECT_EQ(step.MessageText().toStdString(), CoverMontageStep::kPleaseWait);
    EXPECT_FALSE(step.NextButton()->isVisibleTo(&step));
    EXPECT_FALSE(step.BackButton()->isVisibleTo(&step));

    // The script does nothing, so the dialog has to close by itself when the work ends.
    const StepResult result = RunModal([&] { return step.RunStep(""); }, [](QWidget*) {});
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_TRUE(w.run.coverImagesFinished);
    EXPECT_EQ(w.run.coverImages, (std::vector<std::string>{w.front, w.dvd}));
    for (const std::string& path : {w.front, w.dvd}) {
        const Size size = JpegSize(path);
        EXPECT_EQ(size.width, 300u) << path;
        EXPECT_EQ(size.height, 150u) << path;
    }
    EXPECT_EQ(step.ProgressBar()->value(), 100);
    EXPECT_FALSE(step.WorkerRunning());
    EXPECT_TRUE(w.messages.shown.empty());

    // Shown again in the same run: the montages are made, so it ends at once and builds nothing.
    std::filesystem::remove(w.front);
    // Removing the files first makes a rebuild visible: had the step built again, front.jpg would
    // reappear.
    std::filesystem::remove(w.dvd);
    EXPECT_EQ(step.RunStep(""), StepResult::Ok);
    EXPECT_FALSE(std::filesystem::exists(w.front));
    EXPECT_EQ(w.run.coverImages, (std::vector<std::string>{w.front, w.dvd}));
}

TEST(CoverThumbsStep, EndsAtOnceWithOkWithoutPhotographs) {
    CoverThumbs w;
    CoverMontageStep step(w.context);
    // Called directly rather than under RunModal, as it is expected to return without running a
    // dialog loop.
    EXPECT_EQ(step.RunStep(""), StepResult::Ok);
    EXPECT_TRUE(w.run.coverImages.empty());
    EXPECT_FALSE(std::filesystem::exists(w.front));
}

TEST(CoverThumbsStep, TellsTheUserWhenNoPhotographLoadsAndEndsWithOk) {
    CoverThumbs w;
    // One path is missing and one is text under a .jpg name. Neither loads, yet the step still
    // ends with Ok, records no montages and shows exactly one message.
    w.run.coverImageSources = {w.dir / "gone.jpg", w.dir.Write("notes.jpg", "not a picture")};
    CoverMontageStep step(w.context);
    const StepResult result = RunModal([&] { return step.RunStep(""); }, [](QWidget*) {});
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_TRUE(w.run.coverImages.empty());
    EXPECT_TRUE(w.run.coverImagesFinished);
    ASSERT_EQ(w.messages.shown.size(), 1u);
    EXPECT_NE(w.messages.shown[0].text.find("without a picture"), std::string::npos);
    EXPECT_EQ(w.messages.shown[0].caption, "Orvanel");
}

// A montage builder that holds the worker until the stop is asked for and then until the test lets it go, so the
// test sees the dialog while the worker is still busy.
struct HeldBuilder {
    // The atomics are written by the worker and read by the script on the GUI thread; released is
    // guarded by mutex.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::atomic<bool> started{false};
    std::atomic<bool> stopSeen{false};
    std::atomic<bool> returned{false};
    bool released = false;

    CoverMontageStep::Builder Builder() {
        return [this](const std::vector<std::string>& photos, const std::string& output, std::uint32_t seed,
                      std::stop_token stop, TaskProgress& progress) {
            started = true;
            {
                std::unique_lock lock(mutex);
                // The predicate is never true, so this wait ends only through the stop token,
                // whose stop request wakes the condition variable.
                wake.wait(lock, stop, [] { return false; }); // until the stop is asked for
                stopSeen = true;
                wake.wait(lock, [this] { return released; });
            }
            // The real builder then runs with the stop already requested.
            const bool built = BuildCoverMontage(photos, output, seed, stop, progress);
            returned = true;
            return built;
        };
    }
    // released is set under the lock, so the worker cannot test it and go to sleep between the set
    // and the notify. A second call only sets it again.
    void Release() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        wake.notify_all();
    }
};

enum class CancelBy { Button, Escape };

TEST(CoverThumbsStep, CancelStopsTheWorkerBeforeEndingWithCancel) {
    // Each way of cancelling gets a fresh wizard, fresh photographs and a fresh builder.
    for (const CancelBy how : {CancelBy::Button, CancelBy::Escape}) {
        CoverThumbs w;
        std::filesystem::create_directories(w.dir / "photos");
        w.Photos(4);
        HeldBuilder held;
        CoverMontageStep step(w.context, nullptr, held.Builder());
        bool openWhileStopping = false;
        const StepResult result = RunModal([&] { return step.RunStep(""); },
                                           [&](QWidget* dialog) {
                                               // A failing ASSERT here returns only from this
                                               // lambda, not from the test.
                                               ASSERT_TRUE(SpinUntil([&] { return held.started.load(); }));
                                               if (how == CancelBy::Button)
                                                   step.CancelButton()->click();
                                               else
                                                   QTest::keyClick(dialog, Qt::Key_Escape);
                                               ASSERT_TRUE(SpinUntil([&] { return held.stopSeen.load(); }));
                                               QApplication::processEvents();
                                               // Read before Release, while the worker is held
                                               // after seeing the stop, so the dialog must still be
                                               // up with the worker running.
                                               openWhileStopping = dialog->isVisible() && step.WorkerRunning();
                                               held.Release();
                                           });
        held.Release(); // in case the script failed early
        EXPECT_EQ(result, StepResult::Cancel) << int(how);
        EXPECT_TRUE(openWhileStopping) << int(how) << ": the step closed while its worker still ran";
        EXPECT_TRUE(held.returned) << int(how);
        EXPECT_FALSE(step.WorkerRunning()) << int(how);
        // A cancelled run records no montages, leaves the images unfinished and writes neither
        // file.
        EXPECT_FALSE(w.run.coverImagesFinished) << int(how);
        EXPECT_TRUE(w.run.coverImages.empty()) << int(how);
        EXPECT_FALSE(std::filesystem::exists(w.front)) << int(how);
        EXPECT_FALSE(std::filesystem::exists(w.dvd)) << int(how);
    }
}

} // namespace
