#include "burn/core/BurnTexts.h"
#include "burn/core/DiscSetRunner.h"
#include "burn/core/ImageFiles.h"
#include "burn/core/UncheckedImages.h"
#include "catalogue/core/BackupHistory.h"
#include "catalogue/core/FileRecord.h"
#include "disclayout/DiscLayout.h"

#include "RecordedView.h"
#include "support/FixedClock.h"
#include "support/QueuedJobs.h"
#include "support/ScriptedMessages.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using Sim = SimulatedRecordingLibrary;
using Answer = MessageService::Answer;

// A burn step over the simulated drive. The layer's events are queued as the events bridge queues them, the jobs as
// the step's job runner runs them, and both run on the test's thread (which plays the GUI thread) by Settle(), so
// every flow runs to its end one event after the other. The simulator refuses drive calls from the test's thread.
struct Burn {
    TempDir dir;
    AppPaths paths = AppPaths::InFolder(dir / "orvanel");
    ScriptedMessages messages;
    FixedClock clock{{7, 12, 2026}};
    Sim recorder;
    BackupRun run;
    RecordedView view;
    struct Pages : PhotoIndexPages {
        std::vector<Disc> built;
        std::vector<std::string> problems;
        // What every pass gives, when set; otherwise each photograph gets "<its name>.thumb".
        DiscThumbnails thumbnails;
        int thumbnailRuns = 0;
        // Each pass: where it made its thumbnails, and of which photographs.
        std::vector<std::pair<ThumbnailPlace, std::vector<std::string>>> passes;
        bool takeWorks = true;
        bool asideThrows = false;
        int takes = 0;
        DiscThumbnails MakeThumbnails(const std::vector<PlannedPhoto>& photos, ThumbnailPlace place, std::stop_token,
                                      TaskProgress&) override {
            ++thumbnailRuns;
            passes.push_back({place, DiscSetPlanner::SourcesOf(photos)});
            if (place == ThumbnailPlace::Aside && asideThrows)
                throw std::runtime_error("the folder aside could not be written");
            if (!thumbnails.names.empty())
                return thumbnails;
            DiscThumbnails made;
            for (const PlannedPhoto& photo : photos) {
                made.names.push_back(std::filesystem::path(photo.source).filename().string() + ".thumb");
                made.widths.push_back(4);
                made.heights.push_back(3);
            }
            return made;
        }
        bool TakeAsideThumbnails() override {
            ++takes;
            return takeWorks;
        }
        std::vector<std::string> Build(const Disc& disc) override {
            built.push_back(disc);
            return problems;
        }
    } pages;
    TestQueue queue;
    QueuedJobs queued{queue};
    // Passes the step's jobs on. A job started while a disc is being written (the next disc's thumbnails, aside)
    // is counted, and with `holdAside` held back until Release().
    struct AsideJobs : JobRunner {
        JobRunner& runner;
        std::function<bool()> writing;
        bool holdAside = false;
        int startedWhileWriting = 0;
        std::vector<Job> held;
        explicit AsideJobs(JobRunner& r) : runner(r) {}
        void Start(Job job) override {
            if (writing && writing()) {
                ++startedWhileWriting;
                if (holdAside) {
                    held.push_back(std::move(job));
                    return;
                }
            }
            runner.Start(std::move(job));
        }
        void StopAll() override { runner.StopAll(); }
        void Release() {
            for (Job& job : held)
                runner.Start(std::move(job));
            held.clear();
        }
    } jobs{queued};
    DiscSetRunner session{recorder, messages, clock, view, jobs, run, paths, &pages};

    Burn() {
        EXPECT_TRUE(paths.EnsureDataFolder());
        const SettingsFile settings(paths.SettingsFile());
        EXPECT_TRUE(settings.EnsureExists());
        EXPECT_TRUE(settings.SetLastUsedBurner("/dev/sr0"));
        EXPECT_TRUE(settings.SetImageFolder(dir / "photos"));
        recorder.Initialize();
        recorder.SetMedium(Sim::Blank("DVD+R"));
        recorder.RenewMediumAfterWrite(true);
        recorder.SetProcessEventCallback(
            [this](const ProcessInfo& p) { queue.Post([this, p] { session.OnProcess(p); }); });
        recorder.SetFinalizeEventCallback([this] { queue.Post([this] { session.OnFinalize(); }); });
        recorder.SetBurnDoneEventCallback(
            [this](const std::string& e) { queue.Post([this, e] { session.OnBurnDone(e); }); });
        recorder.SetEraseDoneEventCallback(
            [this](const std::string& e) { queue.Post([this, e] { session.OnEraseDone(e); }); });
        run.burnBackupType = BackupType::All;
        jobs.writing = [this] { return session.Writing(); };
    }

    // A photograph of `bytes` bytes (sparse), listed as the folder step lists it.
    std::string Photo(const std::string& name, std::uint64_t bytes = 1000) {
        const std::string path = dir.Write("photos/" + name, "");
        std::filesystem::resize_file(path, bytes);
        run.listedPhotos.push_back(path);
        return path;
    }
    void Open() {
        session.Load();
        session.Opened();
    }
    // Runs what waits, one call after the other, until nothing does (or `until` holds).
    void Settle(const std::function<bool()>& until = {}) {
        for (;;) {
            if (until && until())
                return;
            recorder.WaitIdle();
            if (!queue.RunOne())
                return;
        }
    }
    void CreateDisc() {
        session.CreateDisc();
        Settle();
    }
    // Runs the first call waiting.
    void RunOne() { ASSERT_TRUE(queue.RunOne()); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& shown : messages.shown)
            texts.push_back(shown.text);
        return texts;
    }
    std::string Setting(const char* key) const { return SettingsFile(paths.SettingsFile()).Get(key); }
    // The disc-image drive is the chosen one, its images of `bytes` each.
    void UseDiscImagesOf(std::uint64_t bytes) {
        const SettingsFile settings(paths.SettingsFile());
        EXPECT_TRUE(settings.SetLastUsedBurner(RecordingLibrary::kDiscImageAddress));
        EXPECT_TRUE(settings.Set(SettingsFile::kDiscImageCapacity, std::to_string(bytes)));
        recorder.SetDevices({{"Disc image file", RecordingLibrary::kDiscImageAddress}});
        recorder.SetMedium(Sim::Blank("DVD+R", static_cast<double>(bytes)));
    }

    bool stopCheck = false;
};

// The photographs a written disc holds: every file but the backup catalogue each disc carries.
std::map<std::string, std::string> PhotosOn(const Sim::Disc& disc) {
    std::map<std::string, std::string> photos;
    for (const auto& [discPath, source] : disc.files)
        if (discPath.rfind(std::string("/") + DiscLayout::kCatalogueFolder + "/", 0) != 0)
            photos.emplace(discPath, source);
    return photos;
}

TEST(DiscSetRunner, SingleDiscNeedsNoPromptAndCompletesTheSet) {
    Burn b;
    const std::string a = b.Photo("2005/a.jpg");
    const std::string c = b.Photo("2006/June/c.jpg");
    b.Open();
    EXPECT_EQ(b.view.requirement, "You will need 1 CD or 1 DVD.");
    EXPECT_TRUE(b.view.create);
    EXPECT_FALSE(b.view.next);

    b.CreateDisc();

    EXPECT_TRUE(b.messages.shown.empty()) << b.Texts().front();
    const auto discs = b.recorder.WrittenDiscs();
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(PhotosOn(discs[0]),
              (std::map<std::string, std::string>{{"/photos/2005/a.jpg", a}, {"/photos/2006/June/c.jpg", c}}));
    EXPECT_EQ(discs[0].options.label, "07122026_1_1OF1");
    EXPECT_TRUE(b.view.finished);
    EXPECT_EQ(b.Setting("LastBackupDate"), "07/12/2026");
    EXPECT_EQ(b.Setting("LastBackup"), "1");
    EXPECT_EQ(b.run.writtenPhotos, (std::set<std::string>{a, c}));
    EXPECT_EQ(b.session.DiscNumber(), 1);
    const std::vector<std::string> tail(b.view.details.end() - 3, b.view.details.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Check Disc",
                                              "Check Done: 4 files match their checksums, and every sector matches "
                                              "the CRCs of its recovery data",
                                              "Recorded: 07122026_1_1OF1"}));
}

TEST(DiscSetRunner, TwoDiscSetPromptsForEachDiscAndPlansEveryPhoto) {
    Burn b;
    b.recorder.SetMedium(Sim::Blank("CD-R"));
    b.Photo("2005/a.jpg", 400'000'000);
    b.Photo("2006/b.jpg", 400'000'000);
    b.Open();
    EXPECT_EQ(b.view.requirement, "You will need 2 CDs or 1 DVD.");

    b.CreateDisc();

    const auto texts = b.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "You will need 2 CDs or 1 DVD.\n\nPlease insert a disc into the drive (if you haven't already "
                        "done so) and click 'OK' to create disc 1 of your backup of 7 December 2026.");
    EXPECT_EQ(texts[1], "Disc 1 of 2 of your backup of 7 December 2026 was created successfully and is recorded. "
                        "Please insert a new disc into the drive and click 'OK' to create disc 2 of 2.\n\nClick 'Stop "
                        "after this disc' to finish the backup another time: Orvanel will offer to when it next "
                        "starts.\n\nDisc 2 of 2 will hold 1 photograph, in the folder photos/2006.");
    EXPECT_EQ(b.messages.shown[1].buttons, MessageService::Buttons::GoOnOrStop);
    const auto discs = b.recorder.WrittenDiscs();
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_EQ(PhotosOn(discs[0]).size(), 1u);
    EXPECT_EQ(PhotosOn(discs[1]).size(), 1u);
    EXPECT_EQ(discs[0].options.label, "07122026_1_1OF2");
    EXPECT_EQ(discs[1].options.label, "07122026_1_2OF2");
    EXPECT_EQ(b.recorder.EjectCount(), 1); // between the discs
    EXPECT_TRUE(b.view.finished);
    EXPECT_EQ(b.run.writtenPhotos.size(), 2u);
    EXPECT_EQ(b.run.writtenSet.DiscsInWords(), "discs 1 and 2 of 2");
    EXPECT_EQ(b.run.writtenSet.written[1].label, "07122026_1_2OF2");
    EXPECT_EQ(b.run.writtenSet.written[1].image, "");
}

TEST(DiscSetRunner, DiscProblemsStopWithTheirMessage) {
    const struct {
        const char* name;
        Sim::Medium medium;
        std::uint32_t caps;
        std::vector<Answer> answers;
        std::vector<std::string> texts;
        int ejects;
        int erases;
        bool written;
    } cases[] = {
        {"no disc", Sim::NoDisc(), 0, {}, {BurnTexts::kNoDisc}, 0, 0, false},
        {"used, not erasable", Sim::WithData("CD-R"), DeviceCaps::kEraseCdRw, {}, {BurnTexts::kCannotUse}, 1, 0, false},
        {"used rewritable, drive cannot erase", Sim::WithData("DVD+RW"), 0, {}, {BurnTexts::kCannotUse}, 1, 0, false},
        {"erase declined",
         Sim::WithData("DVD+RW"),
         DeviceCaps::kEraseDvdPlusRw,
         {Answer::No},
         {BurnTexts::kAskErase, BurnTexts::kFindNewDisc},
         1,
         0,
         false},
        {"BD-RE, erase accepted",
         Sim::WithData("BD-RE"),
         DeviceCaps::kEraseBdRe,
         {Answer::Yes},
         {BurnTexts::kAskErase, BurnTexts::kErased},
         0,
         1,
         true},
        {"BD-RE, drive cannot erase", Sim::WithData("BD-RE"), DeviceCaps::kEraseDvdPlusRw, {}, {BurnTexts::kCannotUse},
         1, 0, false},
        {"erase accepted",
         Sim::WithData("CD-RW"),
         DeviceCaps::kEraseCdRw,
         {Answer::Yes},
         {BurnTexts::kAskErase, BurnTexts::kErased},
         0,
         1,
         true},
    };
    for (const auto& c : cases) {
        Burn b;
        b.Photo("a.jpg");
        b.recorder.SetMedium(c.medium);
        b.recorder.SetCapabilities(c.caps);
        for (const auto answer : c.answers)
            b.messages.Answer(answer);
        b.Open();
        b.CreateDisc();
        EXPECT_EQ(b.Texts(), c.texts) << c.name;
        EXPECT_EQ(b.recorder.EjectCount(), c.ejects) << c.name;
        EXPECT_EQ(b.recorder.EraseCount(), c.erases) << c.name;
        EXPECT_EQ(b.recorder.WrittenDiscs().size(), c.written ? 1u : 0u) << c.name;
        EXPECT_EQ(b.view.finished, c.written) << c.name;
        if (!c.written) {
            EXPECT_TRUE(b.view.create) << c.name;
            EXPECT_TRUE(b.view.back) << c.name;
            EXPECT_FALSE(b.view.next) << c.name;
            EXPECT_EQ(b.Setting("LastBackupDate"), "") << c.name;
        }
    }
}

TEST(DiscSetRunner, FailedWriteKeepsTheDiscNumberAndSaysSo) {
    Burn b;
    const std::string a = b.Photo("a.jpg");
    b.Open();
    b.recorder.FailNextWrite("The drive stopped.");
    b.CreateDisc();
    EXPECT_EQ(b.session.DiscNumber(), 0);
    EXPECT_EQ(b.view.details.back(), "Burn Done With Errors");
    ASSERT_EQ(b.messages.shown.size(), 1u);
    EXPECT_NE(b.messages.shown[0].text.find("The drive stopped."), std::string::npos);
    EXPECT_FALSE(b.view.next); // nothing was written: no way on to "backed up successfully"
    EXPECT_TRUE(b.run.writtenPhotos.empty());
    EXPECT_EQ(b.Setting("LastBackupDate"), "");

    b.CreateDisc(); // the same disc again
    EXPECT_EQ(b.session.DiscNumber(), 1);
    EXPECT_EQ(b.run.writtenPhotos, (std::set<std::string>{a}));
    EXPECT_TRUE(b.view.finished);
}

TEST(DiscSetRunner, AfterTheFirstDiscOfASetOnlyItsPhotosCountAsWritten) {
    Burn b;
    b.recorder.SetMedium(Sim::Blank("CD-R"));
    b.recorder.InsertAfterEject(Sim::NoDisc()); // disc 2 never comes: the user leaves
    const std::string a = b.Photo("2005/a.jpg", 400'000'000);
    b.Photo("2006/b.jpg", 400'000'000);
    b.Open();
    b.CreateDisc();
    EXPECT_EQ(b.recorder.WrittenDiscs().size(), 1u);
    EXPECT_EQ(b.Texts().back(), BurnTexts::kNoDisc);
    EXPECT_EQ(b.run.writtenPhotos, (std::set<std::string>{a}));
    EXPECT_FALSE(b.view.finished);
    // Disc 1 passed its check: it is in the history and the catalogue at once, before the set is complete.
    EXPECT_EQ(b.Setting("LastBackupDate"), "07/12/2026");
    EXPECT_EQ(TempDir::Read(b.paths.LogFolder() + "db.txt"), [&] {
        std::string history;
        FileRecord::AppendTo(history, a);
        return history;
    }());
    BackupCatalogue catalogue(b.paths.CatalogueFile());
    ASSERT_TRUE(catalogue.Open());
    const auto unfinished = catalogue.LatestUnfinished();
    ASSERT_TRUE(unfinished);
    EXPECT_EQ(unfinished->backup.recorded.size(), 1u);
    ASSERT_EQ(unfinished->remaining.size(), 1u);
    EXPECT_EQ(unfinished->remaining[0].disc, 2);
}

// "Stop after this disc" keeps what was written recorded and leaves the rest as an unfinished backup; finishing it
// writes only the discs still to be written, as planned, with the photographs as they are now, and names those that
// are gone.
TEST(DiscSetRunner, AStoppedSetIsFinishedWithItsRemainingDiscsOnly) {
    Burn b;
    b.recorder.SetMedium(Sim::Blank("CD-R"));
    const std::string a = b.Photo("2005/a.jpg", 400'000'000);
    const std::string bb = b.Photo("2006/b.jpg", 400'000'000);
    const std::string c = b.Photo("2007/c.jpg", 300'000'000);
    const std::string d = b.Photo("2007/d.jpg", 300'000'000);
    b.Open();
    b.messages.Answer(Answer::Cancel); // at the prompt for disc 2
    b.CreateDisc();
    ASSERT_EQ(b.recorder.WrittenDiscs().size(), 1u);
    EXPECT_EQ(b.run.writtenPhotos, (std::set<std::string>{a}));
    EXPECT_FALSE(b.view.finished);
    EXPECT_TRUE(b.view.create); // ready to go on when the user wants
    EXPECT_EQ(b.view.details.back(), "Stopped after disc 1 of 3");

    BackupCatalogue catalogue(b.paths.CatalogueFile());
    ASSERT_TRUE(catalogue.Open());
    auto unfinished = catalogue.LatestUnfinished();
    ASSERT_TRUE(unfinished);
    EXPECT_EQ(unfinished->backup.discs, 3);
    EXPECT_EQ(unfinished->remaining.size(), 3u);

    // The next run: c is gone, d changed.
    std::filesystem::remove(c);
    std::filesystem::resize_file(d, 310'000'000);
    b.run.finishBackup = unfinished->backup.id;
    b.run.listedPhotos = {a, bb, d};
    b.messages.shown.clear();
    b.Open();
    ASSERT_FALSE(b.messages.shown.empty());
    EXPECT_EQ(b.messages.shown[0].text, "These photographs of your backup of 7 December 2026 are not there any more, "
                                        "so they are left out of the discs still to be written:\n" +
                                            c);
    EXPECT_EQ(b.view.requirement, "Discs 2 to 3 of 3 of your backup of 7 December 2026 are still to be written.");
    b.CreateDisc();
    EXPECT_EQ(b.Texts()[1], "Your backup of 7 December 2026 goes on with disc 2 of 3. Please insert a disc into the "
                            "drive (if you haven't already done so) and click 'OK' to create it.\n\nDisc 2 of 3 will "
                            "hold 1 photograph, in the folder photos/2006.");
    const auto discs = b.recorder.WrittenDiscs();
    ASSERT_EQ(discs.size(), 3u);
    EXPECT_EQ(discs[1].options.label, "07122026_1_2OF3");
    EXPECT_EQ(PhotosOn(discs[1]), (std::map<std::string, std::string>{{"/photos/2006/b.jpg", bb}}));
    EXPECT_EQ(discs[2].options.label, "07122026_1_3OF3");
    EXPECT_EQ(PhotosOn(discs[2]), (std::map<std::string, std::string>{{"/photos/2007/d.jpg", d}}));
    EXPECT_TRUE(b.view.finished);
    EXPECT_FALSE(catalogue.LatestUnfinished());
    const auto backups = catalogue.Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backups[0].finished);
    EXPECT_EQ(backups[0].recorded.size(), 3u);
    for (const auto& disc : backups[0].recorded)
        EXPECT_GT(disc.bytes, 300'000'000u) << disc.label; // the image's size
    EXPECT_EQ(catalogue.KnownPaths({d}).at(d).size, 310'000'000u);
    const std::string historyText = TempDir::Read(b.paths.LogFolder() + "db.txt");
    const auto history = FileRecord::Paths(historyText);
    EXPECT_EQ(std::set<std::string>(history.begin(), history.end()), (std::set<std::string>{a, bb, d}));
}

// A disc planned for a DVD is not forced onto the CD put in to finish the set: the user is told what it needs.
TEST(DiscSetRunner, FinishingASetRefusesADiscTooSmallForItsPlannedDisc) {
    Burn b;
    b.Photo("2005/a.jpg", 3'000'000'000);
    b.Photo("2006/b.jpg", 3'000'000'000);
    b.Open();
    b.messages.Answer(Answer::Cancel);
    b.CreateDisc();
    ASSERT_EQ(b.recorder.WrittenDiscs().size(), 1u);
    BackupCatalogue catalogue(b.paths.CatalogueFile());
    ASSERT_TRUE(catalogue.Open());
    const auto unfinished = catalogue.LatestUnfinished();
    ASSERT_TRUE(unfinished);

    b.run.finishBackup = unfinished->backup.id;
    b.recorder.SetMedium(Sim::Blank("CD-R"));
    b.messages.shown.clear();
    b.Open();
    b.CreateDisc();
    EXPECT_EQ(b.recorder.WrittenDiscs().size(), 1u);
    EXPECT_EQ(b.Texts().back().rfind("Disc 2 of your backup of 7 December 2026 was planned for a larger disc: its "
                                     "photographs need 3000 MB, and the disc in the drive holds ",
                                     0),
              0u)
        << b.Texts().back();
    EXPECT_NE(b.Texts().back().find("Please insert a disc of the kind the backup's first discs were written on."),
              std::string::npos);
    EXPECT_TRUE(catalogue.LatestUnfinished());
}

// Only the new ones: photographs the history does not hold, and those changed since the disc they went onto.
TEST(DiscSetRunner, OnlyNewBacksUpOnlyTheNewPhotographs) {
    Burn b;
    const std::string old = b.Photo("old.jpg");
    const std::string fresh = b.Photo("new.jpg");
    const std::string retouched = b.Photo("retouched.jpg");
    std::string history;
    FileRecord::AppendTo(history, old);
    FileRecord::AppendTo(history, retouched);
    b.dir.Write("orvanel/LOG/db.txt", history);
    {
        BackupCatalogue catalogue(b.paths.CatalogueFile());
        ASSERT_TRUE(catalogue.Open());
        BackupCatalogue::Backup earlier;
        earlier.date = "2026-12-01";
        earlier.number = 1;
        earlier.discs = 1;
        ASSERT_TRUE(catalogue.RecordDisc(earlier, {1, "01122026_1_1OF1", "DVD+R", 100, "", ""},
                                         {{retouched, "photos/retouched.jpg", 999, 0, ""}})); // 1000 bytes now
    }
    b.run.burnBackupType = BackupType::OnlyNew;
    b.Open();
    EXPECT_EQ(b.run.backupFiles, (std::vector<std::string>{fresh, retouched}));
    b.CreateDisc();
    const auto discs = b.recorder.WrittenDiscs();
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(PhotosOn(discs[0]), (std::map<std::string, std::string>{{"/photos/new.jpg", fresh},
                                                                      {"/photos/retouched.jpg", retouched}}));
    EXPECT_EQ(b.Setting("LastBackup"), "2");
}

// With a photo index the thumbnails are made first (off the GUI thread), then the pages of the disc with them, and
// the site goes onto the disc root; the insert prompt is not shown a second time.
TEST(DiscSetRunner, PhotoIndexThumbnailsThenPagesThenTheSite) {
    Burn b;
    EXPECT_TRUE(SettingsFile(b.paths.SettingsFile()).SetIndexTemplateRequired(true));
    b.recorder.SetMedium(Sim::Blank("CD-R"));
    const std::string a = b.Photo("2005/a.jpg", 400'000'000);
    b.Photo("2006/b.jpg", 400'000'000);
    b.pages.problems = {"The template file view.htm is missing."};
    b.pages.thumbnails = {{""}, {0}, {0}, {"The photograph " + a + " could not be read as a picture."}};
    b.Open();
    b.session.CreateDisc();
    b.RunOne(); // the drive opened and its medium read, off the GUI thread
    b.RunOne(); // the medium read again after the prompt for disc 1
    EXPECT_EQ(b.view.activity, BurnTexts::kThumbnails);
    EXPECT_EQ(b.messages.shown.size(), 1u); // the first disc's prompt
    b.RunOne();                             // the thumbnails
    EXPECT_EQ(b.pages.thumbnailRuns, 1);
    EXPECT_TRUE(b.recorder.WrittenDiscs().empty()); // nothing written before the thumbnails
    EXPECT_TRUE(b.pages.built.empty());             // the pages are made with the project, off the GUI thread
    b.Settle([&] { return !b.pages.built.empty(); });
    b.recorder.WaitIdle();
    ASSERT_EQ(b.pages.built.size(), 1u);
    EXPECT_EQ(b.pages.built[0].thumbnails.names, (std::vector<std::string>{""}));
    EXPECT_EQ(b.pages.built[0].label, "07122026_1_1OF2"); // what autorun.inf names the disc
    EXPECT_EQ(b.pages.built[0].title, "Disc 1 of 2, backup of 7 December 2026");
    ASSERT_EQ(b.pages.built[0].photos.size(), 1u);
    EXPECT_EQ(b.pages.built[0].photos[0].source, a);
    EXPECT_EQ(b.pages.built[0].photos[0].discPath, "photos/2005/a.jpg");
    EXPECT_EQ(b.recorder.CallsOf("AddDir").size(), 4u); // the two photo folders, the index's, the catalogue's
    b.Settle([&] { return b.messages.shown.size() > 1; });
    ASSERT_EQ(b.messages.shown.size(), 2u); // no second prompt; the incomplete index is told
    EXPECT_NE(b.messages.shown[1].text.find("view.htm is missing"), std::string::npos);
    // A photograph without a thumbnail is named in the details, and counted for the done step once its disc is.
    const std::string noThumbnail = "The photograph " + a + " could not be read as a picture.";
    EXPECT_NE(std::find(b.view.details.begin(), b.view.details.end(), noThumbnail), b.view.details.end());
    EXPECT_EQ(b.run.withoutThumbnail, (std::vector<std::string>{noThumbnail}));
}

// The thumbnail names the fake pages give each photograph of a disc.
std::vector<std::string> ThumbnailsOf(const std::vector<std::string>& sources) {
    std::vector<std::string> names;
    for (const std::string& source : sources)
        names.push_back(std::filesystem::path(source).filename().string() + ".thumb");
    return names;
}

using Place = PhotoIndexPages::ThumbnailPlace;

// In a set with a photo index, the next disc's thumbnails are made aside while a disc is written and checked, and
// the next disc takes them: its pages show its own photographs' thumbnails, and nothing is made twice.
TEST(DiscSetRunner, TheNextDiscsThumbnailsAreMadeWhileADiscIsWritten) {
    Burn b;
    EXPECT_TRUE(SettingsFile(b.paths.SettingsFile()).SetIndexTemplateRequired(true));
    b.recorder.SetMedium(Sim::Blank("CD-R"));
    const std::string a = b.Photo("2005/a.jpg", 400'000'000);
    const std::string c = b.Photo("2006/c.jpg", 400'000'000);
    const std::string d = b.Photo("2007/d.jpg", 400'000'000);
    b.Open();
    b.CreateDisc();

    ASSERT_EQ(b.recorder.WrittenDiscs().size(), 3u);
    EXPECT_TRUE(b.view.finished);
    const std::vector<std::pair<Place, std::vector<std::string>>> passes = {
        {Place::StagingSite, {a}}, {Place::Aside, {c}}, {Place::Aside, {d}}};
    EXPECT_EQ(b.pages.passes, passes);
    EXPECT_EQ(b.jobs.startedWhileWriting, 2); // discs 2 and 3, each while the disc before it was written
    EXPECT_EQ(b.pages.takes, 2);
    ASSERT_EQ(b.pages.built.size(), 3u);
    EXPECT_EQ(b.pages.built[0].thumbnails.names, ThumbnailsOf({a}));
    EXPECT_EQ(b.pages.built[1].thumbnails.names, ThumbnailsOf({c}));
    EXPECT_EQ(b.pages.built[2].thumbnails.names, ThumbnailsOf({d}));
    EXPECT_EQ(b.Texts().size(), 3u); // the prompts for discs 1, 2 and 3, none twice
}

// When the thumbnails made aside cannot be used, the disc makes its own in the staging site, as without them.
TEST(DiscSetRunner, ThumbnailsMadeAsideThatCannotBeUsedAreMadeAgain) {
    const struct {
        const char* name;
        bool ahead;
        bool takeWorks;
        bool asideThrows;
        std::vector<Place> places;
        int takes;
    } cases[] = {
        {"taken", true, true, false, {Place::StagingSite, Place::Aside}, 1},
        {"not made ahead", false, true, false, {Place::StagingSite, Place::StagingSite}, 0},
        {"could not be moved", true, false, false, {Place::StagingSite, Place::Aside, Place::StagingSite}, 1},
        {"the pass aside failed", true, true, true, {Place::StagingSite, Place::Aside, Place::StagingSite}, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Burn b;
        EXPECT_TRUE(SettingsFile(b.paths.SettingsFile()).SetIndexTemplateRequired(true));
        b.recorder.SetMedium(Sim::Blank("CD-R"));
        b.Photo("2005/a.jpg", 400'000'000);
        const std::string c = b.Photo("2006/c.jpg", 400'000'000);
        b.pages.takeWorks = test.takeWorks;
        b.pages.asideThrows = test.asideThrows;
        if (!test.ahead) {
            EXPECT_TRUE(SettingsFile(b.paths.SettingsFile()).Set(SettingsFile::kNextDiscAhead, "0"));
        }
        b.Open();
        b.CreateDisc();

        ASSERT_EQ(b.recorder.WrittenDiscs().size(), 2u);
        std::vector<Place> places;
        for (const auto& pass : b.pages.passes)
            places.push_back(pass.first);
        EXPECT_EQ(places, test.places);
        EXPECT_EQ(b.pages.takes, test.takes);
        ASSERT_EQ(b.pages.built.size(), 2u);
        EXPECT_EQ(b.pages.built[1].thumbnails.names, ThumbnailsOf({c}));
        EXPECT_EQ(b.Texts().size(), 2u);
    }
}

// Left to Orvanel, the next disc is made ready while a disc is written when that speeds the set up: always for a
// writer, for the disc-image drive (which keeps the processor busy itself) only with more than two cores.
// NextDiscAhead in the settings decides otherwise.
TEST(DiscSetRunner, TheNextDiscIsMadeReadyAheadWhenItHelpsOrTheSettingsSaySo) {
    EXPECT_TRUE(DiscSetRunner::NextDiscAheadHelps(false, 1));
    EXPECT_TRUE(DiscSetRunner::NextDiscAheadHelps(false, 2));
    EXPECT_FALSE(DiscSetRunner::NextDiscAheadHelps(true, 2));
    EXPECT_TRUE(DiscSetRunner::NextDiscAheadHelps(true, 4));
    for (const char* setting : {"1", "0"}) {
        SCOPED_TRACE(setting);
        Burn b;
        b.UseDiscImagesOf(900'000'000);
        EXPECT_TRUE(SettingsFile(b.paths.SettingsFile()).SetIndexTemplateRequired(true));
        EXPECT_TRUE(SettingsFile(b.paths.SettingsFile()).Set(SettingsFile::kNextDiscAhead, setting));
        b.Photo("2005/a.jpg", 400'000'000);
        b.Photo("2006/c.jpg", 400'000'000);
        b.Open();
        b.CreateDisc();
        ASSERT_EQ(b.recorder.WrittenDiscs().size(), 2u);
        ASSERT_EQ(b.pages.passes.size(), 2u);
        EXPECT_EQ(b.pages.passes[1].first, std::string(setting) == "1" ? Place::Aside : Place::StagingSite);
    }
}

// A disc whose thumbnails are still being made aside when it is in waits for them (the bar shows them) rather than
// making them a second time.
TEST(DiscSetRunner, ADiscWaitsForTheThumbnailsBeingMadeAsideForIt) {
    Burn b;
    EXPECT_TRUE(SettingsFile(b.paths.SettingsFile()).SetIndexTemplateRequired(true));
    b.recorder.SetMedium(Sim::Blank("CD-R"));
    b.Photo("2005/a.jpg", 400'000'000);
    const std::string c = b.Photo("2006/c.jpg", 400'000'000);
    b.jobs.holdAside = true;
    b.Open();
    b.CreateDisc();

    // Disc 1 is written and recorded, disc 2 is in, and waits.
    EXPECT_EQ(b.recorder.WrittenDiscs().size(), 1u);
    EXPECT_EQ(b.Texts().size(), 2u);
    EXPECT_EQ(b.view.activity, BurnTexts::kThumbnails);
    EXPECT_FALSE(b.view.create);
    EXPECT_EQ(b.pages.passes.size(), 1u);
    ASSERT_EQ(b.jobs.held.size(), 1u);

    b.jobs.Release();
    b.Settle();
    ASSERT_EQ(b.recorder.WrittenDiscs().size(), 2u);
    ASSERT_EQ(b.pages.passes.size(), 2u);
    EXPECT_EQ(b.pages.passes[1].first, Place::Aside);
    EXPECT_EQ(b.pages.takes, 1);
    ASSERT_EQ(b.pages.built.size(), 2u);
    EXPECT_EQ(b.pages.built[1].thumbnails.names, ThumbnailsOf({c}));
    EXPECT_EQ(b.Texts().size(), 2u); // the drive opened again after the wait without a second prompt
    EXPECT_TRUE(b.view.finished);
}

TEST(DiscSetRunner, DiscImagesSayWhereEachImageWent) {
    Burn b;
    EXPECT_TRUE(SettingsFile(b.paths.SettingsFile()).SetLastUsedBurner(RecordingLibrary::kDiscImageAddress));
    b.recorder.SetDevices({{"Disc image file", RecordingLibrary::kDiscImageAddress}});
    b.recorder.SetLastImagePath("/images/Orvanel 07122026 disc 1.iso");
    b.Photo("a.jpg");
    b.Open();
    b.CreateDisc();
    EXPECT_EQ(b.Texts(), (std::vector<std::string>{
                             "Your backup of 7 December 2026 was written to the disc image /images/Orvanel 07122026 "
                             "disc 1.iso. Every file in it was read back and matches its checksum."}));
    EXPECT_TRUE(b.view.finished);
    // What the done step and the insert say of it.
    ASSERT_EQ(b.run.writtenSet.written.size(), 1u);
    EXPECT_EQ(b.run.writtenSet.written[0].image, "/images/Orvanel 07122026 disc 1.iso");
    EXPECT_EQ(b.run.writtenSet.written[0].label, "07122026_1_1OF1");
    EXPECT_EQ(b.run.writtenSet.Title(), "Disc 1 of 1, backup of 7 December 2026");
}

// The disc-image drive's step speaks of images: its instruction, the requirement counted in images of the size the
// settings give, a prompt for each image, and a photograph too large for an image names the file and the setting.
TEST(DiscSetRunner, DiscImagesAreCountedAndPromptedAsImages) {
    Burn b;
    b.UseDiscImagesOf(10'000'000);
    for (const char* name : {"2025/a.jpg", "2025/b.jpg", "2025/c.jpg", "2026/d.jpg"})
        b.Photo(name, 3'000'000);
    b.Open();
    EXPECT_EQ(b.view.requirement, "You will need 2 disc images.");
    EXPECT_NE(b.view.instruction.find("writes each disc as a disc image file into the folder " +
                                      b.paths.DiscImageFolder()),
              std::string::npos)
        << b.view.instruction;
    b.CreateDisc();
    EXPECT_EQ(b.recorder.WrittenDiscs().size(), 2u);
    const auto texts = b.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("You will need 2 disc images.\n\nOrvanel will write one disc image for each disc.", 0),
              0u)
        << texts[0];
    EXPECT_EQ(texts[1].rfind("Disc image 1 of 2 of your backup of 7 December 2026 was written to", 0), 0u) << texts[1];
    EXPECT_EQ(b.run.discsWritten, 2);
    EXPECT_TRUE(b.run.discImages);

    Burn tiny;
    const SettingsFile tinySettings(tiny.paths.SettingsFile());
    EXPECT_TRUE(tinySettings.SetLastUsedBurner(RecordingLibrary::kDiscImageAddress));
    EXPECT_TRUE(tinySettings.Set(SettingsFile::kDiscImageCapacity, "1"));
    tiny.recorder.SetDevices({{"Disc image file", RecordingLibrary::kDiscImageAddress}});
    tiny.recorder.SetMedium(Sim::Blank("DVD+R", 1));
    const std::string big = tiny.Photo("big.jpg", 5000);
    tiny.Open();
    tiny.CreateDisc();
    ASSERT_EQ(tiny.Texts().size(), 1u);
    const std::string refusal = tiny.Texts()[0];
    EXPECT_NE(refusal.find(big + " (5000 bytes) is larger than a disc image can hold"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("DiscImageCapacity=1 in the settings file " + tiny.paths.SettingsFile()), std::string::npos)
        << refusal;
    EXPECT_TRUE(tiny.recorder.WrittenDiscs().empty());
}

TEST(DiscSetRunner, ADiscTooSmallForAPhotographNamesIt) {
    Burn b;
    b.recorder.SetMedium(Sim::Blank("CD-R", 4000));
    b.Photo("small.jpg", 10);
    const std::string big = b.Photo("2019/big.jpg", 3'000'000);
    b.Open();
    b.CreateDisc();
    ASSERT_EQ(b.Texts().size(), 1u);
    EXPECT_EQ(b.Texts()[0], std::string(BurnTexts::kTooLarge) + "\n\nThe largest of your photographs is " + big +
                                " (3 MB).");
}

// A disc none of whose photographs could be read (its folder gone between the steps) is no backup: nothing is
// written, nothing is recorded, and the user is told so.
TEST(DiscSetRunner, ADiscWithNoReadablePhotographIsNotWritten) {
    Burn b;
    b.Photo("gone/a.jpg");
    b.Photo("gone/b.jpg");
    b.Open();
    b.recorder.QueueResult("AddFile", RecordingLibrary::kSourceMissing);
    b.recorder.QueueResult("AddFile", RecordingLibrary::kSourceMissing);
    b.CreateDisc();
    EXPECT_TRUE(b.recorder.CallsOf("Burn").empty());
    EXPECT_TRUE(b.recorder.WrittenDiscs().empty());
    ASSERT_EQ(b.Texts().size(), 1u);
    EXPECT_EQ(b.Texts()[0].rfind("None of the photographs of disc 1 could be read, so nothing was written", 0), 0u);
    EXPECT_TRUE(b.run.writtenPhotos.empty());
    EXPECT_EQ(b.Setting("LastBackupDate"), "");
    EXPECT_FALSE(b.view.finished);
    EXPECT_TRUE(b.view.create);
    EXPECT_FALSE(b.view.next);
}

// "Your photographs are all on the disc all the same" is said only once they are: after the disc was written and
// checked, never before a write that then fails.
TEST(DiscSetRunner, AnIncompletePhotoIndexIsToldOnlyOnceTheDiscIsSafe) {
    for (const bool writeFails : {false, true}) {
        SCOPED_TRACE(writeFails ? "the write fails" : "the write works");
        Burn b;
        EXPECT_TRUE(SettingsFile(b.paths.SettingsFile()).SetIndexTemplateRequired(true));
        b.pages.problems = {"The template file view.htm is missing."};
        b.Photo("a.jpg");
        b.Open();
        if (writeFails)
            b.recorder.FailNextWrite("There is not enough space on the disk.");
        b.CreateDisc();
        const auto texts = b.Texts();
        ASSERT_EQ(texts.size(), 1u);
        if (writeFails) {
            EXPECT_NE(texts[0].find("There is not enough space on the disk."), std::string::npos);
        } else {
            EXPECT_EQ(texts[0].rfind("The photo index of disc 1 is incomplete; your photographs are all on the disc "
                                     "all the same.",
                                     0),
                      0u);
            EXPECT_NE(texts[0].find("view.htm is missing"), std::string::npos);
        }
    }
}

TEST(DiscSetRunner, TheMediumKindComesFromItsTypeOrForAnUnknownTypeFromItsSize) {
    const struct {
        const char* type;
        double capacity;
        MediumKind kind;
    } cases[] = {
        {"CD-RW", 737'280'000, MediumKind::Cd},
        {"DVD+R DL", 8'547'991'552, MediumKind::Dvd},
        {"DVD-R DL", 8'543'666'176, MediumKind::Dvd},
        {"BD-R", 25'025'314'816, MediumKind::BluRay},
        {"BD-RE", 24'220'008'448, MediumKind::BluRay},
        {"BD-R", 50'050'629'632, MediumKind::BluRay},
        // Types Orvanel has no name for, by their size.
        {"Odd medium", 700'000'000, MediumKind::Cd},
        {"DVD-RAM", 4'700'000'000, MediumKind::Dvd},
        {"Odd medium", 25e9, MediumKind::BluRay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.capacity));
        Burn b;
        b.recorder.SetMedium(Sim::Blank(c.type, c.capacity));
        b.Photo("a.jpg");
        b.Open();
        b.CreateDisc();
        EXPECT_EQ(b.session.Kind(), c.kind);
        EXPECT_TRUE(b.view.finished);
        EXPECT_TRUE(b.messages.shown.empty());
    }
}

// The requirement of a writer of Blu-ray discs is counted in DVDs and Blu-ray discs, from the step's start when
// the look for drives found it so, or once a Blu-ray disc is in the drive; the set is then planned onto that disc.
TEST(DiscSetRunner, ABluRayWriterIsToldItsDvdsAndBluRayDiscs) {
    const struct {
        const char* name;
        bool foundWritingBluRay;
        Sim::Medium medium;
        std::string before;
        std::string after;
    } cases[] = {
        {"CD/DVD writer", false, Sim::Blank("DVD+R", 4'700'372'992), "You will need 2 CDs or 1 DVD.",
         "You will need 2 CDs or 1 DVD."},
        {"Blu-ray writer, DVD", true, Sim::Blank("DVD+R", 4'700'372'992), "You will need 1 DVD or 1 Blu-ray disc.",
         "You will need 1 DVD or 1 Blu-ray disc."},
        {"Blu-ray writer, BD-R", true, Sim::Blank("BD-R", 25'025'314'816), "You will need 1 DVD or 1 Blu-ray disc.",
         "You will need 1 DVD or 1 Blu-ray disc."},
        {"writer not seen, BD-RE", false, Sim::Blank("BD-RE", 25'025'314'816), "You will need 2 CDs or 1 DVD.",
         "You will need 1 DVD or 1 Blu-ray disc."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Burn b;
        b.recorder.SetDevices({{"Writer (/dev/sr0)", "/dev/sr0", c.foundWritingBluRay}});
        b.recorder.SetMedium(c.medium);
        b.Photo("a.jpg", 400'000'000);
        b.Photo("b.jpg", 400'000'000);
        b.Open();
        EXPECT_EQ(b.view.requirement, c.before);
        b.CreateDisc();
        EXPECT_EQ(b.view.requirement, c.after);
        EXPECT_EQ(b.recorder.WrittenDiscs().size(), 1u);
        EXPECT_TRUE(b.view.finished);
    }
}

// "Create another copy" after a backup of only the new photographs: the second copy holds the same photographs,
// though the first copy recorded them (a recount found none new and wrote an empty disc).
// An only-new backup takes the folder step's count of what is new, rather than counting 200,000 photographs again,
// for as long as no disc was recorded since that count; otherwise it counts afresh.
TEST(DiscSetRunner, OnlyNewTakesTheFolderStepsCountUntilADiscIsRecorded) {
    const struct {
        const char* name;
        bool counted;
        bool recordedSince;
        bool fromCount;
    } cases[] = {
        {"counted", true, false, true},
        {"not counted", false, false, false},
        {"a disc recorded since the count", true, true, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Burn b;
        const std::string a = b.Photo("2005/a.jpg");
        const std::string c = b.Photo("2006/c.jpg");
        b.run.burnBackupType = BackupType::OnlyNew;
        // The count the folder step handed over says only a.jpg is new; counting afresh finds both.
        if (test.counted)
            b.run.newPhotos = std::vector<std::string>{a};
        if (test.recordedSince)
            b.run.writtenPhotos = {b.dir / "photos/old.jpg"};
        b.Open();
        const std::vector<std::string> expected = test.fromCount ? std::vector<std::string>{a}
                                                                 : std::vector<std::string>{a, c};
        EXPECT_EQ(b.run.backupFiles, expected);
    }
}

TEST(DiscSetRunner, AnotherCopyHoldsTheSamePhotographs) {
    Burn b;
    b.Photo("2005/a.jpg");
    b.Photo("2006/b.jpg");
    b.run.burnBackupType = BackupType::OnlyNew;
    b.Open();
    b.CreateDisc();
    b.Open(); // the burn step shows again
    b.CreateDisc();
    const auto discs = b.recorder.WrittenDiscs();
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_EQ(PhotosOn(discs[0]).size(), 2u);
    EXPECT_EQ(PhotosOn(discs[1]), PhotosOn(discs[0]));
}

} // namespace

// ---- reading each disc back

TEST(DiscSetRunner, TheCheckCountsThePhotographsByTheirPlaceOnTheDisc) {
    Burn b;
    b.Photo("2005/a.jpg");
    b.Photo("2006/June/c.jpg");
    b.Open();
    b.CreateDisc();
    EXPECT_EQ(b.recorder.VerifyCount(), 1);
    EXPECT_EQ(b.view.checkActivity, "Checking the disc: 0 of 2 photographs");
    // The photographs are known by their place on the disc, as its checksum list names them.
    const VerifyRequest request = b.recorder.LastVerifyRequest();
    ASSERT_TRUE(request.isPhotograph);
    EXPECT_TRUE(request.isPhotograph("photos/2005/a.jpg"));
    EXPECT_TRUE(request.isPhotograph("photos/2006/June/c.jpg"));
    EXPECT_FALSE(request.isPhotograph("Photo Index Files/index.htm"));
    EXPECT_EQ(b.view.progress, 100);
    EXPECT_FALSE(b.view.stopShown);
}

TEST(DiscSetRunner, CheckingTextGroupsThousands) {
    EXPECT_EQ(CheckReport::CheckingText(1234, 2000), "Checking the disc: 1,234 of 2,000 photographs");
    EXPECT_EQ(CheckReport::CheckingText(999, 1234567), "Checking the disc: 999 of 1,234,567 photographs");
}

// RecoveryPercent in the settings reaches every disc the runner writes and the check after it; a real disc also
// lets the recovery data fill its room, a disc image keeps to the percent. A value that cannot be used is named.
TEST(DiscSetRunner, TheRecoveryDataOfTheSettingsReachesEachDiscAndItsCheck) {
    const struct {
        const char* value; // nullptr: unset
        bool images;
        unsigned percent;
        bool refused;
    } cases[] = {
        {nullptr, false, 10, false}, {"0", false, 0, false},   {"25", false, 25, false},
        {"ten", false, 10, true},    {nullptr, true, 10, false}, {"0", true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value ? c.value : "unset") + (c.images ? ", disc images" : ", a CD"));
        Burn b;
        if (c.images)
            b.UseDiscImagesOf(100'000'000);
        else
            b.recorder.SetMedium(Sim::Blank("CD-R"));
        if (c.value) {
            ASSERT_TRUE(SettingsFile(b.paths.SettingsFile()).Set(SettingsFile::kRecoveryPercent, c.value));
        }
        b.Photo("2005/a.jpg", 5'000'000);
        b.Open();
        b.CreateDisc();
        const auto discs = b.recorder.WrittenDiscs();
        ASSERT_EQ(discs.size(), 1u);
        EXPECT_EQ(discs[0].options.recoveryPercent, c.percent);
        EXPECT_EQ(discs[0].options.recoveryRoom, c.images ? 0.0 : Sim::kCdCapacity);
        EXPECT_EQ(b.recorder.LastVerifyRequest().expectRecovery, c.percent > 0);
        EXPECT_EQ(b.Setting("LastBackupDate"), "07/12/2026");
        const bool named = std::any_of(b.messages.shown.begin(), b.messages.shown.end(), [](const auto& shown) {
            return shown.text.find("RecoveryPercent=ten in ") != std::string::npos &&
                   shown.text.find("10% recovery data") != std::string::npos;
        });
        EXPECT_EQ(named, c.refused);
    }
}

// A disc whose files are all good but whose recovery data is not does not count: it is made again, and says why.
TEST(DiscSetRunner, ADiscWhoseRecoveryDataFailsItsCheckIsMadeAgain) {
    Burn b;
    b.Photo("2005/a.jpg");
    b.Open();
    b.recorder.DamagedRecoveryNextVerify(
        "2 sectors of the recovery data could not be read or are damaged (sectors 4100 to 4107)");
    b.CreateDisc();

    EXPECT_EQ(b.Setting("LastBackupDate"), "");
    EXPECT_TRUE(b.run.writtenPhotos.empty());
    EXPECT_EQ(b.recorder.EjectCount(), 1);
    ASSERT_FALSE(b.messages.shown.empty());
    const std::string failed = b.Texts().back();
    EXPECT_EQ(failed.rfind("Disc 1 did not pass its check after writing: its recovery data, which would repair it "
                           "should it be damaged later, is not right: 2 sectors of the recovery data",
                           0),
              0u)
        << failed;
    EXPECT_NE(std::find(b.view.details.begin(), b.view.details.end(),
                        "recovery data: 2 sectors of the recovery data could not be read or are damaged (sectors "
                        "4100 to 4107)"),
              b.view.details.end());
    EXPECT_TRUE(b.view.create);

    // Made again, it passes, and the check says so.
    b.CreateDisc();
    EXPECT_EQ(b.Setting("LastBackupDate"), "07/12/2026");
    EXPECT_NE(std::find(b.view.details.begin(), b.view.details.end(),
                        "Check Done: 3 files match their checksums, and every sector matches the CRCs of its "
                        "recovery data"),
              b.view.details.end())
        << testing::PrintToString(b.view.details);
}

TEST(DiscSetRunner, SecondDiscFailingItsCheckIsMadeAgainAndCountsOnce) {
    Burn b;
    b.recorder.SetMedium(Sim::Blank("CD-R"));
    const std::string a = b.Photo("2005/a.jpg", 400'000'000);
    const std::string c = b.Photo("2006/b.jpg", 400'000'000);
    b.Open();
    b.recorder.FailNextVerify({}); // disc 1 passes
    b.recorder.FailNextVerify({"photos/2006/b.jpg"});
    b.CreateDisc();

    EXPECT_EQ(b.recorder.WrittenDiscs().size(), 2u);
    EXPECT_EQ(b.session.DiscNumber(), 1); // still disc 2
    EXPECT_EQ(b.run.writtenPhotos, (std::set<std::string>{a}));
    EXPECT_EQ(b.recorder.EjectCount(), 2); // between the discs, and the bad disc
    const std::string failed = b.Texts().back();
    EXPECT_EQ(failed.rfind("Disc 2 did not pass its check after writing: 1 of its 1 photograph does not match the "
                           "original. Its photographs are not backed up yet.",
                           0),
              0u)
        << failed;
    EXPECT_NE(failed.find("to make disc 2 again"), std::string::npos) << failed;
    EXPECT_NE(std::find(b.view.details.begin(), b.view.details.end(),
                        "does not match: photos/2006/b.jpg (its contents differ from the checksum list)"),
              b.view.details.end());
    EXPECT_TRUE(b.view.create);
    EXPECT_TRUE(b.view.next); // disc 1 is safe
    EXPECT_FALSE(b.view.finished);
    EXPECT_EQ(b.Setting("LastBackupDate"), "07/12/2026"); // disc 1 is recorded

    b.CreateDisc(); // disc 2 again: no prompt for a disc 3
    EXPECT_EQ(b.recorder.WrittenDiscs().size(), 3u);
    EXPECT_EQ(PhotosOn(b.recorder.WrittenDiscs().back()).size(), 1u);
    EXPECT_EQ(b.run.writtenPhotos, (std::set<std::string>{a, c}));
    EXPECT_TRUE(b.view.finished);
    EXPECT_EQ(b.Setting("LastBackupDate"), "07/12/2026");
}

TEST(DiscSetRunner, AFailedOrStoppedCheckLeavesTheDiscUncounted) {
    struct Case {
        const char* what;
        std::function<void(Burn&)> script;
        const char* message;
        int ejects;
    };
    const Case cases[] = {
        {"unreadable", [](Burn& b) { b.recorder.UnreadableNextVerify("The disc holds no checksum list."); },
         "Disc 1 could not be read back after writing", 1},
        {"stopped", [](Burn& b) { b.stopCheck = true; }, "The check of disc 1 was stopped", 0},
        {"session checksum", [](Burn& b) { b.recorder.FailNextVerify({"SHA256SUMS"}); },
         "Disc 1 did not pass its check after writing: 1 of its files does not match the checksum list", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Burn b;
        b.Photo("a.jpg");
        b.Open();
        c.script(b);
        b.session.CreateDisc();
        if (b.stopCheck) {
            // The user presses "Stop Checking" as soon as it shows.
            b.Settle([&] { return b.view.stopShown; });
            b.session.StopCheck();
        }
        b.Settle();
        EXPECT_EQ(b.session.DiscNumber(), 0);
        EXPECT_TRUE(b.run.writtenPhotos.empty());
        EXPECT_FALSE(b.view.next);
        EXPECT_TRUE(b.view.create);
        EXPECT_EQ(b.recorder.EjectCount(), c.ejects);
        ASSERT_FALSE(b.messages.shown.empty());
        EXPECT_EQ(b.Texts().back().rfind(c.message, 0), 0u) << b.Texts().back();
    }
}

TEST(DiscSetRunner, WithChecksOffNoDiscIsReadBack) {
    Burn b;
    const std::string a = b.Photo("a.jpg");
    ASSERT_TRUE(SettingsFile(b.paths.SettingsFile()).Set("VerifyDiscs", "0"));
    b.Open();
    b.CreateDisc();
    EXPECT_EQ(b.recorder.VerifyCount(), 0);
    EXPECT_EQ(b.run.writtenPhotos, (std::set<std::string>{a}));
    EXPECT_TRUE(b.view.finished);
}

// An image is recorded under its final name and renamed to it only once recorded; one left unchecked by a stop
// (the check never ran) is checked at the next start: recorded with the plan it carries when good, kept under its
// unchecked name and nothing recorded when not, and only renamed when the catalogue already holds its disc.
TEST(DiscSetRunner, AnImageLeftUncheckedIsCheckedAtTheNextStart) {
    enum class Crash { DuringCheck, AfterRecording };
    struct Case {
        const char* what;
        Crash crash;
        bool damaged;
        UncheckedImages::Outcome::Verdict verdict;
        const char* told;
    };
    const Case cases[] = {
        {"good", Crash::DuringCheck, false, UncheckedImages::Outcome::Verdict::Recorded,
         "every file in it matches its checksum: it is disc 1 of 2 of your backup of 7 December 2026"},
        {"damaged", Crash::DuringCheck, true, UncheckedImages::Outcome::Verdict::Damaged,
         "It is not a good backup, and its photographs are not counted as backed up. You may delete the file."},
        {"recorded, not renamed", Crash::AfterRecording, false, UncheckedImages::Outcome::Verdict::AlreadyRecorded,
         "already recorded as backed up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Burn b;
        b.UseDiscImagesOf(10'000'000);
        const std::string a = b.Photo("a.jpg", 6'000'000);
        const std::string x = b.Photo("b.jpg", 6'000'000);
        const std::string folder = b.paths.DiscImageFolder();
        const std::string final = folder + "/Orvanel 2026-12-07 backup 1 disc 1 of 2.iso";
        const std::string unchecked = final + ".unchecked";
        b.Open();
        // What the write leaves, as the simulated drive writes no file.
        b.dir.Write("orvanel/Disc Images/Orvanel 2026-12-07 backup 1 disc 1 of 2.iso.unchecked", "image");
        b.recorder.SetLastImagePath(unchecked);
        b.session.CreateDisc();
        if (c.crash == Crash::DuringCheck) {
            // The computer goes off as the check starts: the image is whole, nothing is recorded.
            b.Settle([&] { return b.view.stopShown; });
        } else {
            // It goes off between the recording and the renaming (the image keeps its unchecked name).
            b.Settle([&] { return b.view.activity == BurnTexts::kRecording; });
            b.RunOne();
            ASSERT_EQ(ImageFiles::RenameNoReplace(final, unchecked), 0);
        }
        EXPECT_TRUE(std::filesystem::exists(unchecked));
        EXPECT_FALSE(std::filesystem::exists(final));

        // The next start.
        if (c.damaged)
            b.recorder.FailNextVerify({"photos/a.jpg"});
        UncheckedImages images(b.recorder, b.paths);
        ASSERT_EQ(images.Find(), std::vector<std::string>{unchecked});
        std::vector<UncheckedImages::Outcome> outcomes;
        std::thread([&] { outcomes = images.CheckAll({}); }).join();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].verdict, c.verdict);
        const std::string told = UncheckedImages::Message(outcomes);
        EXPECT_NE(told.find("The disc image " + unchecked + " was written, but Orvanel stopped before"),
                  std::string::npos)
            << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(std::filesystem::exists(unchecked), c.damaged);
        EXPECT_EQ(std::filesystem::exists(final), !c.damaged);

        BackupCatalogue catalogue(b.paths.CatalogueFile());
        ASSERT_TRUE(catalogue.Open());
        const auto backups = catalogue.Backups();
        BackupHistory history(b.paths.LogFolder());
        if (c.damaged) {
            EXPECT_TRUE(backups.empty());
            EXPECT_EQ(history.CountNewFiles({a, x}), 2u);
            continue;
        }
        ASSERT_EQ(backups.size(), 1u);
        ASSERT_EQ(backups[0].recorded.size(), 1u); // recorded once
        EXPECT_EQ(backups[0].recorded[0].image, final);
        EXPECT_EQ(backups[0].discs, 2);
        EXPECT_EQ(history.CountNewFiles({a, x}), 1u);
        // The rest of the backup is there to be finished, as planned.
        const auto unfinished = catalogue.LatestUnfinished();
        ASSERT_TRUE(unfinished);
        ASSERT_EQ(unfinished->remaining.size(), 1u);
        EXPECT_EQ(unfinished->remaining[0].disc, 2);
    }
}

// A new backup is never numbered onto a backup whose image the folder holds, in any form: its images would be taken
// for the new one's.
TEST(DiscSetRunner, ANewBackupIsNumberedPastEveryImageInTheFolder) {
    for (const char* end : {".iso", ".iso.part", ".iso.unchecked", ".iso.damaged"}) {
        SCOPED_TRACE(end);
        Burn b;
        b.Photo("a.jpg");
        b.dir.Write(std::string("orvanel/Disc Images/Orvanel 2026-12-07 backup 3 disc 2 of 2") + end, "image");
        b.dir.Write("orvanel/Disc Images/Orvanel 2026-12-06 backup 7 disc 1 of 1.iso", "the day before");
        b.Open();
        EXPECT_EQ(b.session.Backup().number, 4);
    }
}
