#include "app/OrvanelApp.h"
#include "base/SettingsFile.h"
#include "burn/core/DiscImageSettings.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/FileRecord.h"

#include "support/FixedClock.h"
#include "support/HeadlessChromium.h"
#include "support/ScriptedMessages.h"
#include "support/StandardDiscTools.h"
#include "support/TempDir.h"
#include "support/WizardWalker.h"

#include <QBuffer>
#include <QImage>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Nine photographs of about 450 KB each onto disc images of 2.7 MB (their recovery data included) with a photo
// index: a set of three images.
constexpr int kPhotos = 9;
constexpr const char* kCapacity = "2700000";
constexpr const char* kImagePrefix = "Orvanel 2026-12-07 backup 1 disc ";

// A person's photo folder and Orvanel's data folder, as the killed run and the next start share them.
struct KilledBackup {
    TempDir dir;
    AppPaths paths = AppPaths(dir / "orvanel", ORVANEL_RESOURCES, dir / "orvanel");
    std::string folder = dir / "Pictures";
    std::map<std::string, std::string> photos; // source path -> contents
    std::mt19937 random{2041};

    // A real JPEG of noise (so that its thumbnail can be made and it hardly compresses), named IMG_1000.JPG on.
    void AddPhotos() {
        for (int i = 0; i < kPhotos; ++i) {
            QImage picture(1000, 750, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, random() & 0xffffff);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "JPEG");
            const std::string name = (i % 2 ? "2025/Beach/IMG_" : "2026/Snow/IMG_") + std::to_string(1000 + i) + ".JPG";
            photos[dir.Write("Pictures/" + name, bytes.toStdString())] = bytes.toStdString();
        }
    }

    std::set<std::string> ImageFiles() const {
        std::set<std::string> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(paths.DiscImageFolder(), ec))
            files.insert(entry.path().filename().string());
        return files;
    }

    // The photographs on an image, by their source path, extracted with osirrox into a folder of their own, with
    // the folder (for the pages and the catalogue on it).
    std::map<std::string, std::string> PhotosOn(const std::string& image, std::string& extracted) {
        extracted = dir / ("extracted/" + image);
        std::string output;
        EXPECT_EQ(StandardDiscTools::Run("osirrox -indev " +
                                             StandardDiscTools::Quoted(paths.DiscImageFolder() + "/" + image) +
                                             " -extract / " + StandardDiscTools::Quoted(extracted),
                                         output),
                  0)
            << output;
        std::map<std::string, std::string> on;
        const fs::path pictures = fs::path(extracted) / "Pictures";
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(pictures, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file())
                on[folder + "/" + it->path().lexically_relative(pictures).string()] = TempDir::Read(it->path());
        return on;
    }

    std::set<std::string> History() const {
        const std::string text = TempDir::Read(paths.LogFolder() + "db.txt");
        std::set<std::string> history;
        for (const auto path : FileRecord::Paths(text))
            history.emplace(path);
        return history;
    }

    // The catalogue's photographs, by source path: the disc each is on.
    std::map<std::string, int> Catalogued() const {
        BackupCatalogue catalogue(paths.CatalogueFile());
        EXPECT_TRUE(catalogue.Open()) << catalogue.Error();
        std::map<std::string, int> discs;
        for (const auto& entry : catalogue.Entries())
            EXPECT_TRUE(discs.emplace(entry.photo.source, entry.discOf.number).second) << entry.photo.source;
        return discs;
    }
};

// Starts the test-only program killed_backup_child (see KilledBackupChild.cpp) on the data folder `data`, its
// standard error into `log`; the end of a pipe it signals on in `signal`.
pid_t StartChild(const std::string& data, const std::string& log, int& signal) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3); // dup2 clears close-on-exec on fd 3
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = KILLED_BACKUP_CHILD;
    std::string fd = "3";
    std::string folder = data;
    char* arguments[] = {program.data(), folder.data(), fd.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    signal = ends[0];
    return pid;
}

// What the child wrote to the pipe until it closed or `seconds` passed.
std::string ReadSignal(int fd, int seconds) {
    std::string said;
    pollfd wait{fd, POLLIN, 0};
    while (said.find('\n') == std::string::npos && poll(&wait, 1, seconds * 1000) > 0) {
        char buffer[64];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    return said;
}

// A set of three disc images is written by the real program, which is killed for real (SIGKILL) as soon as disc 2
// has passed its check and been recorded. Everything of discs 1 and 2 is kept, nothing of disc 3 pretends to be
// there; the next start offers to finish the backup and, on Yes, writes disc 3 alone, with what the plan put on it.
// Disc 3's find page then tells where a photograph of disc 1 is.
TEST(KilledBackup, KilledAfterDiscTwoTheNextStartWritesDiscThreeAlone) {
    KilledBackup b;
    b.AddPhotos();
    const SettingsFile settings(b.paths.SettingsFile());
    ASSERT_TRUE(b.paths.EnsureDataFolder());
    ASSERT_TRUE(settings.EnsureExists());
    ASSERT_TRUE(settings.SetImageFolder(b.folder));
    ASSERT_TRUE(settings.SetIndexTemplate("Simple"));
    ASSERT_TRUE(settings.Set(SettingsFile::kDiscImageCapacity, kCapacity));

    // The first run, killed.
    const std::string log = b.dir / "child.log";
    int signal = -1;
    const pid_t child = StartChild(b.paths.DataFolder(), log, signal);
    ASSERT_GT(child, 0);
    const std::string said = ReadSignal(signal, 90);
    close(signal);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(said, "disc 2 recorded\n") << TempDir::Read(log);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << TempDir::Read(log);

    // Discs 1 and 2 are there, whole, and nothing else: no image of disc 3, not even an unfinished one.
    const std::string one = std::string(kImagePrefix) + "1 of 3.iso";
    const std::string two = std::string(kImagePrefix) + "2 of 3.iso";
    const std::string three = std::string(kImagePrefix) + "3 of 3.iso";
    ASSERT_EQ(b.ImageFiles(), (std::set<std::string>{one, two}));
    std::string disc1, disc2, disc3;
    const auto on1 = b.PhotosOn(one, disc1);
    const auto on2 = b.PhotosOn(two, disc2);
    ASSERT_FALSE(on1.empty());
    ASSERT_FALSE(on2.empty());
    std::set<std::string> written;
    std::map<std::string, int> discOf;
    for (const auto& [on, disc] : {std::pair{&on1, 1}, std::pair{&on2, 2}})
        for (const auto& [source, contents] : *on) {
            EXPECT_EQ(contents, b.photos.at(source)) << source;
            written.insert(source);
            discOf[source] = disc;
        }

    // The history and the catalogue hold exactly the photographs of discs 1 and 2, on the disc each is on; the
    // backup's date is kept.
    EXPECT_EQ(b.History(), written);
    EXPECT_EQ(b.Catalogued(), discOf);
    EXPECT_EQ(settings.LastBackupDate(), "07/12/2026");
    std::set<std::string> rest;
    for (const auto& [source, contents] : b.photos)
        if (!written.count(source))
            rest.insert(source);
    ASSERT_FALSE(rest.empty());

    // The next start: the question names the backup, the disc left and its photographs; Yes finishes it.
    ScriptedMessages messages;
    messages.Answer(MessageService::Answer::Yes);
    CountingLauncher launcher;
    ScriptedFolderBrowser folders;
    FixedClock clock({7, 12, 2026});
    DiscImageSettings images = DiscImageSettings::FromSettingsFile(b.paths.SettingsFile(), b.paths.DiscImageFolder());
    images.clock = &clock;
    {
        LibburnRecordingLibrary recorder(images);
        OrvanelApp app(b.paths, messages, launcher, folders, clock, recorder);
        Walker walker(GoOnThroughTheWizard);
        app.InitInstance();
        EXPECT_EQ(walker.steps.front(), "CStartupScreen");
        EXPECT_EQ(walker.steps.back(), "DoneStep");
    }
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.front().text,
              "Your backup of 7 December 2026 is not finished: disc 3 of 3 is still to be written (" +
                  std::to_string(rest.size()) +
                  " photographs).\n\nWould you like to finish it now? Click 'No' to start a new backup instead: the "
                  "photographs not written yet then simply count as new.");

    // Exactly one more image, disc 3, with the photographs planned for it and no other.
    ASSERT_EQ(b.ImageFiles(), (std::set<std::string>{one, two, three}));
    const auto on3 = b.PhotosOn(three, disc3);
    std::set<std::string> third;
    for (const auto& [source, contents] : on3) {
        EXPECT_EQ(contents, b.photos.at(source)) << source;
        third.insert(source);
    }
    EXPECT_EQ(third, rest);

    // Every photograph is in the history now, each on its disc in the catalogue, and the backup is finished.
    std::set<std::string> all;
    for (const auto& [source, contents] : b.photos)
        all.insert(source);
    EXPECT_EQ(b.History(), all);
    for (const auto& source : rest)
        discOf[source] = 3;
    EXPECT_EQ(b.Catalogued(), discOf);
    {
        BackupCatalogue catalogue(b.paths.CatalogueFile());
        ASSERT_TRUE(catalogue.Open());
        const auto backups = catalogue.Backups();
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_TRUE(backups[0].finished);
        EXPECT_EQ(backups[0].discs, 3);
        ASSERT_EQ(backups[0].recorded.size(), 3u);
        EXPECT_EQ(backups[0].recorded[2].label, "07122026_1_3OF3");
        EXPECT_FALSE(catalogue.LatestUnfinished().has_value());
    }

    // Disc 3's find page, from its files in a browser, says where a photograph of disc 1 is.
    if (!HeadlessChromium::Installed())
        GTEST_SKIP() << "Chromium is not installed (scripts/test installs it)";
    const std::string name = fs::path(on1.begin()->first).filename().string();
    bool ran = false;
    const std::string dom = HeadlessChromium::Search(disc3 + "/Photo Index Files", name, b.dir / "profile", ran);
    ASSERT_TRUE(ran) << dom;
    const auto rows = HeadlessChromium::FoundRows(dom);
    ASSERT_EQ(rows.size(), 1u) << dom;
    EXPECT_EQ(rows[0].cells.at("name"), name);
    EXPECT_EQ(rows[0].cells.at("backup"), "backup of 7 December 2026");
    EXPECT_EQ(rows[0].cells.at("disc"), "disc 1 of 3 label 07122026_1_1OF3");
    EXPECT_EQ(rows[0].link, ""); // not on the disc in hand
}

} // namespace
