/*
 * Checks that a disc image left unchecked by a burn stopped just before its check is checked at
 * the next start. ImageRun builds a data folder whose settings send the burn to the disc-image
 * address, with one random photograph, then drives DiscSetRunner over the real libburn layer until
 * the view shows the stop. It returns the image left behind. The test then starts again with a
 * fresh layer and UncheckedImages, once on the intact image and once after Damage flips one byte
 * of the photograph inside it. A good image is renamed and catalogued; a damaged one stays where
 * it is and nothing is recorded.
 */
#include "burn/core/DiscSetRunner.h"
#include "burn/core/ImageFiles.h"
#include "burn/core/UncheckedImages.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "catalogue/core/BackupHistory.h"

#include "RecordedView.h"
#include "support/FixedClock.h"
#include "support/QueuedJobs.h"
#include "support/RandomBytes.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The burn step over the real recording layer writing disc images, stopped dead (as a crash or a power cut stops
// it) once the image is whole and its check is about to start; then the next start over the same data folder.
struct ImageRun {
    TempDir dir;
    AppPaths paths = AppPaths::InFolder(dir / "orvanel");
    // The fixed date reaches the image name ("2026-12-13") and the disc label ("13122026_...")
    // that the test expects.
    FixedClock clock{{13, 12, 2026}};
    std::string photo;

    ImageRun() {
        EXPECT_TRUE(paths.EnsureDataFolder());
        const SettingsFile settings(paths.SettingsFile());
        EXPECT_TRUE(settings.EnsureExists());
        EXPECT_TRUE(settings.SetLastUsedBurner(RecordingLibrary::kDiscImageAddress));
        EXPECT_TRUE(settings.SetImageFolder(dir / "photos"));
        // Random contents make the photo's first 4096 bytes unlikely to occur anywhere else in the
        // image, which Damage relies on to find them.
        photo = dir.Write("photos/2026/beach.jpg", RandomBytes(200'000, 20));
    }

    // Each call builds and initializes a new layer from the settings file, as a new start would,
    // so the next start shares no layer state with the interrupted run.
    std::unique_ptr<LibburnRecordingLibrary> Layer() const {
        auto layer = std::make_unique<LibburnRecordingLibrary>(
            DiscImageSettings::FromSettingsFile(paths.SettingsFile(), paths.DiscImageFolder()));
        EXPECT_EQ(layer->Initialize(), RecordingLibrary::kInitialized);
        return layer;
    }

    // Writes the backup's one image and stops as its check begins; returns the image left.
    std::string WriteAndStopBeforeTheCheck() {
        auto layer = Layer();
        ScriptedMessages messages;
        RecordedView view;
        TestQueue queue;
        QueuedJobs jobs{queue};
        BackupRun run;
        run.burnBackupType = BackupType::All;
        run.listedPhotos = {photo};
        DiscSetRunner session{*layer, messages, clock, view, jobs, run, paths};
        // Done events are posted to the queue, so OnBurnDone runs on the loop below, one job at a
        // time, and not on the thread that raised the event; e is captured by value because the
        // job runs later.
        layer->SetBurnDoneEventCallback(
            [&](const std::string& e) { queue.Post([&session, e] { session.OnBurnDone(e); }); });
        // Load, Opened and CreateDisc are called in this order to start the one-disc backup.
        session.Load();
        session.Opened();
        session.CreateDisc();
        // Runs queued jobs until the view shows the stop, that is the check beginning, or until 60
        // seconds pass, sleeping 5 ms whenever the queue is empty.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!view.stopShown && std::chrono::steady_clock::now() < deadline)
            if (!queue.RunOne())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(view.stopShown) << "the check never began";
        const std::string image = layer->LastImagePath();
        // The callback is cleared before the layer is returned from this frame, so no later event
        // can post a job that refers to session or queue, both of which end with this frame.
        layer->SetBurnDoneEventCallback(nullptr);
        return image;
    }
};

// Flips a byte of the photograph where it lies in the image.
void Damage(const std::string& image, const std::string& photo) {
    std::ifstream in(image, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream source(photo, std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    // Finds the photograph in the image by its first 4096 bytes; offset at + 1000 lies inside that
    // match, and ~ flips every bit, so the written byte always differs from the old one.
    const auto at = bytes.find(contents.substr(0, 4096));
    ASSERT_NE(at, std::string::npos);
    std::fstream out(image, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at + 1000));
    out.put(static_cast<char>(~bytes[at + 1000]));
}

TEST(UncheckedImages, AnImageLeftUncheckedByACrashIsCheckedAtTheNextStart) {
    // Each variant gets a fresh ImageRun with its own temporary folder, so the damaged pass
    // inherits nothing from the good one.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "good");
        ImageRun r;
        const std::string image = r.WriteAndStopBeforeTheCheck();
        // The image left by the interrupted run carries this final name with ".unchecked"
        // appended.
        const std::string final = r.paths.DiscImageFolder() + "/Orvanel 2026-12-13 backup 1 disc 1 of 1.iso";
        ASSERT_EQ(image, final + ".unchecked");
        ASSERT_TRUE(fs::exists(image));
        if (damaged)
            Damage(image, r.photo);
        {
            // The stop came before anything was recorded, so the catalogue must still have no
            // backups.
            BackupCatalogue catalogue(r.paths.CatalogueFile());
            ASSERT_TRUE(catalogue.Open());
            EXPECT_TRUE(catalogue.Backups().empty());
        }

        // The next start.
        auto layer = r.Layer();
        UncheckedImages images(*layer, r.paths);
        // One interrupted image means exactly one outcome is expected.
        const auto outcomes = images.CheckAll({});
        ASSERT_EQ(outcomes.size(), 1u);
        const std::string told = UncheckedImages::Message(outcomes);
        BackupCatalogue catalogue(r.paths.CatalogueFile());
        ASSERT_TRUE(catalogue.Open());
        // For a damaged image, the file keeps its unchecked name, no final file appears, nothing
        // is catalogued and the photo still counts as new (1). The message must name the image and
        // the differing file. continue skips the good-image checks.
        if (damaged) {
            EXPECT_EQ(outcomes[0].verdict, UncheckedImages::Outcome::Verdict::Damaged);
            EXPECT_TRUE(fs::exists(image));
            EXPECT_FALSE(fs::exists(final));
            EXPECT_TRUE(catalogue.Backups().empty());
            EXPECT_EQ(BackupHistory(r.paths.LogFolder()).CountNewFiles({r.photo}), 1u);
            EXPECT_NE(told.find(image), std::string::npos) << told;
            EXPECT_NE(told.find("photos/2026/beach.jpg: its contents differ from the checksum list"),
                      std::string::npos)
                << told;
            EXPECT_NE(told.find("It is not a good backup"), std::string::npos) << told;
            continue;
        }
        // For a good image, the image is renamed to its final name and catalogued as one finished
        // backup, the photo no longer counts as new, and the last backup date is set.
        EXPECT_EQ(outcomes[0].verdict, UncheckedImages::Outcome::Verdict::Recorded) << told;
        EXPECT_FALSE(fs::exists(image));
        EXPECT_TRUE(fs::exists(final));
        const auto entries = catalogue.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].photo.source, r.photo);
        EXPECT_EQ(entries[0].photo.discPath, "photos/2026/beach.jpg");
        // A SHA-256 digest written in hex has 64 characters.
        EXPECT_EQ(entries[0].photo.sha256.size(), 64u);
        EXPECT_EQ(entries[0].discOf.image, final);
        EXPECT_EQ(entries[0].discOf.label, "13122026_1_1OF1");
        EXPECT_TRUE(entries[0].backupOf.finished);
        EXPECT_EQ(BackupHistory(r.paths.LogFolder()).CountNewFiles({r.photo}), 0u);
        EXPECT_EQ(SettingsFile(r.paths.SettingsFile()).LastBackupDate(), "13/12/2026");
        EXPECT_NE(told.find("it is disc 1 of 1 of your backup of 13 December 2026, named " + final), std::string::npos)
            << told;
        // Nothing is left to check at the start after.
        EXPECT_TRUE(images.Find().empty());
    }
}

} // namespace
