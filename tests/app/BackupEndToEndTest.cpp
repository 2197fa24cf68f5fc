#include "app/OrvanelApp.h"
#include "base/SettingsFile.h"
#include "burn/core/DiscImageSettings.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "burn/libburn/drive/LibrarySession.h"
#include "catalogue/core/FileRecord.h"
#include "discread/DiscFileTable.h"
#include "discread/ImageFileBlockSource.h"

#include "burn/IsoImageReader.h"
#include "support/FixedClock.h"
#include "support/PercentDecoded.h"
#include "support/ScriptedMessages.h"
#include "support/StandardDiscTools.h"
#include "support/TempDir.h"
#include "support/WizardWalker.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A person's photo folder, backed up by the real wizard onto the real disc-image drive, run after run.
struct Backup {
    TempDir dir;
    AppPaths paths = AppPaths::InFolder(dir / "orvanel");
    // With Orvanel's own photo index styles.
    void UseOrvanelsStyles() { paths = AppPaths(dir / "orvanel", ORVANEL_RESOURCES, dir / "orvanel"); }
    ScriptedMessages messages;
    CountingLauncher launcher;
    ScriptedFolderBrowser folders;
    FixedClock clock{{7, 12, 2026}};
    std::map<std::string, std::string> photos; // path -> contents
    std::mt19937 random{42};

    std::string AddPhoto(const std::string& name, std::size_t bytes = 150'000) {
        std::string contents(bytes, '\0');
        for (auto& c : contents)
            c = static_cast<char>(random());
        const std::string path = dir.Write("Pictures/" + name, contents);
        photos[path] = contents;
        return path;
    }

    // One run of the wizard from the welcome to the exit. `onlyNew` picks "only the new photographs" when the
    // backup-type step offers it. Returns the images written in this run, in order.
    // A run of the wizard for the photo folder designated before (so the settings are not reset) with the photo
    // index style `style`. Returns the images written.
    std::vector<std::string> RunWithStyle(const std::string& style) {
        const SettingsFile settings(paths.SettingsFile());
        EXPECT_TRUE(paths.EnsureDataFolder());
        EXPECT_TRUE(settings.EnsureExists());
        EXPECT_TRUE(settings.SetImageFolder(dir / "Pictures"));
        EXPECT_TRUE(settings.SetIndexTemplate(style));
        return Run(false);
    }

    // A real photograph (a JPEG of w × h pixels), so that thumbnails can be made of it.
    std::string AddJpeg(const std::string& name, int w = 640, int h = 480) {
        QImage picture(w, h, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, w, h);
        gradient.setColorAt(0, QColor::fromRgb(random() & 0xffffff));
        gradient.setColorAt(1, QColor::fromRgb(random() & 0xffffff));
        painter.fillRect(picture.rect(), gradient);
        painter.setBrush(QColor::fromRgb(random() & 0xffffff));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(w * 2 / 3, h / 3), w / 8, w / 8); // a sun, so that pictures differ
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG");
        const std::string contents = bytes.toStdString();
        const std::string path = dir.Write("Pictures/" + name, contents);
        photos[path] = contents;
        return path;
    }

    // The drive the wizard writes with; a test may put a drive of its own making in its place.
    std::function<std::unique_ptr<LibburnRecordingLibrary>(const DiscImageSettings&)> makeDrive =
        [](const DiscImageSettings& images) { return std::make_unique<LibburnRecordingLibrary>(images); };

    std::vector<std::string> Run(bool onlyNew, std::uint64_t capacity = 0,
                                 const std::string& mediumType = DiscImageSettings::kDefaultType) {
        DiscImageSettings images;
        images.folder = paths.DiscImageFolder();
        images.capacity = capacity;
        images.mediumType = mediumType;
        images.clock = &clock;
        const auto drive = makeDrive(images);
        LibburnRecordingLibrary& recorder = *drive;
        const auto before = ImageFiles();
        OrvanelApp app(paths, messages, launcher, folders, clock, recorder);
        Walker walker([&](QWidget* w) {
            const QString name = w->objectName();
            if (name == "CChooseFiles" && SettingsFile(paths.SettingsFile()).ImageFolder().empty())
                Button(w, "changeFolderButton")->click();
            if (name == "CChooseBackupType" && onlyNew)
                w->findChild<QRadioButton*>(QStringLiteral("onlyNewChoice"))->click();
            if (name == "CBurn") {
                // "Create Disc Now" whenever it can be clicked: at first, and again after an image that failed
                // its check. The step closes by itself after the last image.
                auto* again = new QTimer(w);
                QObject::connect(again, &QTimer::timeout, w, [w] {
                    if (Button(w, "createDiscButton")->isEnabled())
                        Button(w, "createDiscButton")->click();
                });
                again->start(20);
                return;
            }
            Button(w, name == "DoneStep" ? "exitButton" : "nextButton")->click();
        });
        app.InitInstance();
        EXPECT_EQ(walker.steps.back(), "DoneStep");
        std::vector<std::string> written;
        for (const auto& image : ImageFiles())
            if (std::find(before.begin(), before.end(), image) == before.end())
                written.push_back(image);
        return written;
    }

    std::vector<std::string> ImageFiles() const {
        std::vector<std::string> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(paths.DiscImageFolder(), ec))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    // Every file on the images, by the source photograph it must equal: disc path below the photo folder.
    std::map<std::string, std::string> Read(const std::vector<std::string>& images) {
        std::map<std::string, std::string> all;
        LibburnRecordingLibrary reader{DiscImageSettings{}}; // starts the ISO library for reading
        EXPECT_EQ(reader.Initialize(), RecordingLibrary::kInitialized);
        for (const auto& image : images) {
            const auto contents = IsoImageReader::Read(image, IsoImageReader::Tree::RockRidge);
            EXPECT_TRUE(contents.read) << image << ": " << contents.error;
            // Each image can be checked with standard tools, on its own, and carries recovery data (RECOVERY.TXT
            // says so), as every disc does unless the settings turn it off.
            EXPECT_TRUE(contents.files.count("/SHA256SUMS")) << image;
            EXPECT_TRUE(contents.files.count("/RECOVERY.TXT")) << image;
            EXPECT_EQ(StandardDiscTools::Sha256sumVerdict(image, dir / ("extracted " + std::to_string(++extracted))),
                      "");
            EXPECT_EQ(StandardDiscTools::XorrisoMd5Verdict(image), "");
            for (const auto& [discPath, data] : contents.files) {
                if (discPath != "/SHA256SUMS" && discPath != "/RECOVERY.TXT" &&
                    discPath.rfind("/Orvanel Catalogue/", 0) != 0) {
                    EXPECT_TRUE(all.emplace(discPath, data).second) << discPath << " is on two images";
                }
            }
        }
        return all;
    }
    // Where a photograph of the Pictures folder (with a name every tree of a disc holds) is on every disc: in the
    // folder Pictures, at its path below Pictures.
    std::string DiscPath(const std::string& photo) const {
        return "/Pictures/" + photo.substr((dir / "Pictures/").size());
    }
    int extracted = 0;
    std::size_t HistoryRecords() const { return FileRecord::Paths(TempDir::Read(paths.LogFolder() + "db.txt")).size(); }
};

TEST(BackupEndToEnd, FolderOntoImagesThenOnlyNewThenASet) {
    Backup b;
    b.AddPhoto("cover.jpg");
    b.AddPhoto("2025/summer/beach.jpg");
    b.AddPhoto("2025/summer/dune.png");
    b.AddPhoto("2026/winter/snow.jpg");
    b.AddPhoto("2026/winter/deep/ice.gif");
    b.folders.Answer(b.dir / "Pictures");

    // The first backup: one image that holds every photograph, byte for byte, where the disc layout puts it.
    const auto first = b.Run(false);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(fs::path(first[0]).filename(), "Orvanel 2026-12-07 backup 1 disc 1 of 1.iso");
    auto onDisc = b.Read(first);
    EXPECT_EQ(onDisc.size(), b.photos.size());
    for (const auto& [photo, contents] : b.photos)
        EXPECT_TRUE(onDisc.count(b.DiscPath(photo)) && onDisc[b.DiscPath(photo)] == contents) << photo;
    EXPECT_EQ(b.HistoryRecords(), 5u);
    const SettingsFile settings(b.paths.SettingsFile());
    EXPECT_EQ(settings.LastBackupDate(), "07/12/2026");
    EXPECT_EQ(settings.LastUsedBurner(), RecordingLibrary::kDiscImageAddress);

    // Three new photographs and "only new": the second image holds exactly those three.
    const std::vector<std::string> added = {b.AddPhoto("2026/winter/fog.jpg"), b.AddPhoto("2026/spring/rain.jpg"),
                                            b.AddPhoto("new.jpg")};
    b.clock.Set({8, 12, 2026});
    const auto second = b.Run(true);
    ASSERT_EQ(second.size(), 1u);
    onDisc = b.Read(second);
    EXPECT_EQ(onDisc.size(), 3u);
    for (const auto& photo : added)
        EXPECT_EQ(onDisc[b.DiscPath(photo)], b.photos[photo]) << photo;
    EXPECT_EQ(b.HistoryRecords(), 8u);
    EXPECT_EQ(settings.LastBackup(), BackupType::OnlyNew);

    // All of it again onto small images: a set whose images together hold every photograph exactly once.
    b.clock.Set({9, 12, 2026});
    const auto set = b.Run(false, 1'200'000);
    EXPECT_GE(set.size(), 2u);
    onDisc = b.Read(set);
    EXPECT_EQ(onDisc.size(), b.photos.size());
    for (const auto& [photo, contents] : b.photos)
        EXPECT_EQ(onDisc[b.DiscPath(photo)], contents) << photo;
    EXPECT_EQ(b.HistoryRecords(), 8u); // each photograph once
}

// A set onto Blu-ray disc images (BD-25, made small so that a few photographs fill several): every photograph once,
// no image larger than its medium, each carrying its recovery data.
TEST(BackupEndToEnd, ASetOntoBluRayDiscImages) {
    Backup b;
    for (const char* name : {"2024/a.jpg", "2024/b.jpg", "2025/c.jpg", "2025/d.jpg", "2026/e.jpg", "2026/f.jpg"})
        b.AddPhoto(name, 400'000);
    b.folders.Answer(b.dir / "Pictures");
    constexpr std::uint64_t kCapacity = 1'500'000;
    const auto set = b.Run(false, kCapacity, "BD-25");
    EXPECT_GE(set.size(), 2u);
    for (const auto& image : set)
        EXPECT_LE(fs::file_size(image), kCapacity) << image;
    const auto onDisc = b.Read(set);
    EXPECT_EQ(onDisc.size(), b.photos.size());
    for (const auto& [photo, contents] : b.photos)
        EXPECT_TRUE(onDisc.count(b.DiscPath(photo)) && onDisc.at(b.DiscPath(photo)) == contents) << photo;
    EXPECT_EQ(b.HistoryRecords(), b.photos.size());
}

// A set with a photo index: each disc's thumbnails are of its own photographs, whether its disc made them or they
// were made while the disc before it was written. Each photograph has its own width, so its thumbnail has its own
// height; the photographs carry data after their picture, which viewers ignore, so that a few fill a disc.
TEST(BackupEndToEnd, EachDiscOfASetCarriesTheThumbnailsOfItsOwnPhotographs) {
    Backup b;
    b.UseOrvanelsStyles();
    std::map<std::string, int> thumbHeight; // by disc path
    for (int i = 0; i < 9; ++i) {
        const int width = 400 + 40 * i;
        const std::string name = std::to_string(2020 + i / 3) + "/photo " + std::to_string(i) + ".jpg";
        const std::string path = b.AddJpeg(name, width, 300);
        std::string contents = b.photos[path] + std::string(300'000, '\0');
        for (std::size_t at = contents.size() - 300'000; at < contents.size(); ++at)
            contents[at] = static_cast<char>(b.random());
        b.dir.Write("Pictures/" + name, contents);
        b.photos[path] = contents;
        thumbHeight[b.DiscPath(path)] = 300 * 150 / width;
    }
    const SettingsFile settings(b.paths.SettingsFile());
    ASSERT_TRUE(b.paths.EnsureDataFolder());
    ASSERT_TRUE(settings.EnsureExists());
    ASSERT_TRUE(settings.SetImageFolder(b.dir / "Pictures"));
    ASSERT_TRUE(settings.SetIndexTemplate("Simple"));
    // Made ahead whatever the computer: the disc-image drive on two cores would not.
    ASSERT_TRUE(settings.Set(SettingsFile::kNextDiscAhead, "1"));
    const auto set = b.Run(false, 1'900'000);
    ASSERT_GE(set.size(), 3u);

    std::size_t checked = 0;
    for (const auto& image : set) {
        SCOPED_TRACE(image);
        const auto files = b.Read({image});
        // The disc's photographs in the order of their paths: thumbnail i is of photograph i.
        std::vector<std::string> photos;
        for (const auto& [path, contents] : files)
            if (thumbHeight.count(path))
                photos.push_back(path);
        ASSERT_FALSE(photos.empty());
        for (std::size_t i = 0; i < photos.size(); ++i) {
            const auto thumb = files.find("/Photo Index Files/Thumbs/" + std::to_string(i) + ".jpg");
            ASSERT_NE(thumb, files.end()) << i;
            const QImage picture = QImage::fromData(QByteArray::fromStdString(thumb->second));
            EXPECT_EQ(picture.width(), 150) << photos[i];
            EXPECT_EQ(picture.height(), thumbHeight.at(photos[i])) << photos[i];
            ++checked;
        }
        EXPECT_EQ(files.count("/Photo Index Files/Thumbs/" + std::to_string(photos.size()) + ".jpg"), 0u);
    }
    EXPECT_EQ(checked, b.photos.size());
}

// The disc-image drive, with an image that goes bad between its write and its check: one byte of a photograph
// changes in the image of the `damaged`-th check (counted from 1) only.
class DriveThatDamagesAnImage : public LibburnRecordingLibrary {
public:
    DriveThatDamagesAnImage(const DiscImageSettings& settings, std::vector<std::string> photoContents, int damaged)
        : LibburnRecordingLibrary(settings), photoContents_(std::move(photoContents)), damaged_(damaged) {}
    RecordingResult VerifyDisc(const VerifyRequest& request, DiscCheck& check) override {
        if (++checks_ == damaged_) {
            std::string image = TempDir::Read(LastImagePath());
            std::size_t at = std::string::npos;
            for (const auto& contents : photoContents_)
                if ((at = image.find(contents)) != std::string::npos)
                    break;
            EXPECT_NE(at, std::string::npos) << "no photograph on " << LastImagePath();
            if (at != std::string::npos) {
                image[at + 1000] = static_cast<char>(image[at + 1000] ^ 0x20);
                std::ofstream(LastImagePath(), std::ios::binary) << image;
            }
        }
        return LibburnRecordingLibrary::VerifyDisc(request, check);
    }

private:
    std::vector<std::string> photoContents_;
    int damaged_;
    int checks_ = 0;
};

// A damaged image is caught, set aside, and made again in its place of the set; the history counts every
// photograph once, from the images that passed.
TEST(BackupEndToEnd, ADamagedImageIsCaughtSetAsideAndMadeAgainBeforeTheHistoryCountsIt) {
    struct Case {
        const char* what;
        int photos;
        std::uint64_t capacity;
        int damagedCheck;
        const char* damagedImage;
        const char* told;
    };
    const Case cases[] = {
        {"a single image", 3, 0, 1, "Orvanel 2026-12-07 backup 1 disc 1 of 1.iso.damaged",
         "Disc image 1 did not pass its check after writing: 1 of its 3 photographs does not match the original."},
        {"the second image of a set", 6, 1'200'000, 2, "Orvanel 2026-12-07 backup 1 disc 2 of ",
         "Disc image 2 did not pass its check after writing: 1 of its "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Backup b;
        for (int i = 0; i < c.photos; ++i)
            b.AddPhoto(std::to_string(2020 + i % 2) + "/photo " + std::to_string(i) + ".jpg");
        b.folders.Answer(b.dir / "Pictures");
        std::vector<std::string> contents;
        for (const auto& [photo, bytes] : b.photos)
            contents.push_back(bytes);
        b.makeDrive = [&](const DiscImageSettings& images) {
            return std::make_unique<DriveThatDamagesAnImage>(images, contents, c.damagedCheck);
        };

        const auto written = b.Run(false, c.capacity);

        std::vector<std::string> good;
        int damaged = 0;
        for (const auto& image : written) {
            if (image.size() > 8 && image.compare(image.size() - 8, 8, ".damaged") == 0) {
                ++damaged;
                EXPECT_EQ(fs::path(image).filename().string().rfind(c.damagedImage, 0), 0u) << image;
            } else {
                good.push_back(image);
            }
        }
        EXPECT_EQ(damaged, 1);
        // The images that passed hold every photograph exactly once, the one made again in the damaged one's place.
        const auto onDisc = b.Read(good);
        EXPECT_EQ(onDisc.size(), b.photos.size());
        for (const auto& [photo, bytes] : b.photos)
            EXPECT_TRUE(onDisc.count(b.DiscPath(photo)) && onDisc.at(b.DiscPath(photo)) == bytes) << photo;
        std::string said;
        for (const auto& shown : b.messages.shown)
            said += shown.text + "\n";
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
        EXPECT_EQ(b.HistoryRecords(), static_cast<std::size_t>(c.photos));
    }
}

// Every href and src of a page that names a file of the disc, relative to the page's folder; an empty one too.
std::vector<std::string> LinksOf(const std::string& page) {
    std::vector<std::string> links;
    for (const std::string attribute : {"href=\"", "src=\""}) {
        for (std::size_t at = page.find(attribute); at != std::string::npos; at = page.find(attribute, at + 1)) {
            const std::size_t start = at + attribute.size();
            const std::string link = page.substr(start, page.find('"', start) - start);
            if (link.find(':') == std::string::npos && (link.empty() || link[0] != '#'))
                links.push_back(link);
        }
    }
    return links;
}

// A disc with a photo index: the site in its folder at the disc root, a thumbnail per photograph, and every link and
// picture of the master page and the view pages leads to a file of the disc, names with spaces and ampersands included.
TEST(BackupEndToEnd, DiscWithAPhotoIndexWhoseLinksAllLead) {
    for (const char* style : {"Simple", "Filmstrip"}) {
        Backup b;
        b.UseOrvanelsStyles();
        b.AddJpeg("Tom & Jerry/a.jpg");
        b.AddJpeg("Tom & Jerry/b.jpg", 480, 640);
        b.AddJpeg("2026/c d.jpg");
        const SettingsFile settings(b.paths.SettingsFile());
        const auto images = b.RunWithStyle(style);
        ASSERT_EQ(images.size(), 1u) << style;
        EXPECT_EQ(settings.IndexTemplateRequired(), true);
        EXPECT_EQ(settings.IndexTemplate(), style);
        const auto disc = b.Read(images);
        ASSERT_TRUE(disc.count("/Photo Index Files/default.htm")) << style;
        // autorun.inf names the start page and Orvanel's icon, both at the disc's root (and perhaps a label).
        ASSERT_TRUE(disc.count("/autorun.inf")) << style;
        EXPECT_EQ(disc.at("/autorun.inf").rfind("[autorun]\r\nshellexecute=index.htm\r\nicon=orvanel.ico\r\n", 0), 0u)
            << style << ": " << disc.at("/autorun.inf");
        EXPECT_TRUE(disc.count("/index.htm")) << style;
        EXPECT_TRUE(disc.count("/orvanel.ico")) << style;
        std::size_t thumbnails = 0;
        std::size_t pages = 0;
        for (const auto& [path, contents] : disc) {
            thumbnails += path.rfind("/Photo Index Files/Thumbs/", 0) == 0;
            if (path.size() > 4 && path.compare(path.size() - 4, 4, ".htm") == 0) {
                ++pages;
                const std::string folder = path.substr(0, path.rfind('/') + 1);
                for (const auto& link : LinksOf(contents)) {
                    const std::string target = PercentDecoded(link.substr(0, link.find_first_of("?#")));
                    const bool found =
                        !link.empty() && disc.count(fs::path(folder + target).lexically_normal().string()) > 0;
                    EXPECT_TRUE(found) << style << ": " << path << " links to \"" << link << "\"";
                }
            }
        }
        EXPECT_EQ(thumbnails, 3u + 1u) << style; // and the "no preview" picture
        EXPECT_GE(pages, 5u) << style;           // the start page, the master page and one view page per photograph
        for (const auto& [photo, contents] : b.photos)
            EXPECT_EQ(disc.at(b.DiscPath(photo)), contents) << photo;
    }
}

// Names that the Joliet tree (what Windows reads) cannot hold as they are: 150 characters, Latin-1 bytes, ":" and
// "?", and two names that differ only in case. Read in the Joliet tree, every link of every page leads to a file
// that is there, names included, and the links reach every photograph; both trees hold the same names, and
// isoinfo (which reads Joliet on its own) lists them too.
TEST(BackupEndToEnd, PhotoIndexLinksLeadToEveryPhotographInTheJolietTree) {
    Backup b;
    b.UseOrvanelsStyles();
    b.AddJpeg(std::string(146, 'L') + ".jpg");
    b.AddJpeg("Trip/caf\xE9.jpg");
    b.AddJpeg("Trip/what: why?.jpg");
    b.AddJpeg("Trip/Case.jpg");
    b.AddJpeg("Trip/case.jpg");
    const auto images = b.RunWithStyle("Simple");
    ASSERT_EQ(images.size(), 1u);
    const auto rockRidge = b.Read(images);
    LibburnRecordingLibrary reader{DiscImageSettings{}}; // starts the ISO library for reading
    ASSERT_EQ(reader.Initialize(), RecordingLibrary::kInitialized);
    const auto joliet = IsoImageReader::Read(images[0], IsoImageReader::Tree::Joliet);
    ASSERT_TRUE(joliet.read) << joliet.error;

    std::map<std::string, std::string> linked; // contents -> the path a link reached it by
    for (const auto& [path, contents] : joliet.files) {
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".htm") != 0)
            continue;
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        for (const auto& link : LinksOf(contents)) {
            const std::string target =
                fs::path(folder + PercentDecoded(link.substr(0, link.find_first_of("?#")))).lexically_normal().string();
            const auto found = joliet.files.find(target);
            EXPECT_TRUE(found != joliet.files.end()) << path << " links to \"" << link << "\"";
            if (found != joliet.files.end())
                linked.emplace(found->second, target);
        }
    }
    std::set<std::string> listed;
    const std::string isoinfo = StandardDiscTools::IsoinfoJolietPaths(images[0], listed);
    EXPECT_EQ(isoinfo, "");
    for (const auto& [photo, contents] : b.photos) {
        const auto reached = linked.find(contents);
        ASSERT_TRUE(reached != linked.end()) << "no link reaches " << photo;
        EXPECT_TRUE(listed.count(reached->second)) << reached->second << " is not in isoinfo's listing";
        EXPECT_TRUE(rockRidge.count(reached->second)) << reached->second << " is not in the Rock Ridge tree";
    }
    std::set<std::string> rockRidgePaths;
    std::set<std::string> jolietPaths;
    for (const auto& [path, contents] : rockRidge)
        rockRidgePaths.insert(path);
    for (const auto& [path, contents] : joliet.files)
        if (path != "/SHA256SUMS" && path != "/RECOVERY.TXT" && path.rfind("/Orvanel Catalogue/", 0) != 0)
            jolietPaths.insert(path);
    EXPECT_EQ(jolietPaths, rockRidgePaths);
}

// Runs headless Chromium with `arguments` and returns what it printed; "" when it is not installed.
std::string Chromium(const std::string& arguments, const std::string& profile) {
    if (!fs::exists("/usr/bin/chromium"))
        return {};
    const std::string command =
        "/usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-background-networking "
        "--disable-component-update --disable-sync --no-first-run --user-data-dir='" +
        profile + "' " + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The disc in a real browser, from its files (file://, no server, no network): every picture of the master page
// and of the view pages that is shown loads (a template keeps the neighbour places it does not need, hidden). A page
// of our own opens each of them in a frame and looks at its pictures.
TEST(BackupEndToEnd, PhotoIndexOpensInABrowserStraightFromTheDisc) {
    if (!fs::exists("/usr/bin/chromium"))
        GTEST_SKIP() << "Chromium is not installed (scripts/test installs it)";
    for (const char* style : {"Simple", "Filmstrip"}) {
        Backup b;
        b.UseOrvanelsStyles();
        b.AddJpeg("2025/Beach & Sun/a.jpg");
        b.AddJpeg("2025/Beach & Sun/b.jpg", 480, 640);
        b.AddJpeg("2025/Beach & Sun/c.jpg");
        b.AddJpeg("2026/snow.jpg");
        const SettingsFile settings(b.paths.SettingsFile());
        const auto images = b.RunWithStyle(style);
        ASSERT_EQ(images.size(), 1u);

        // The disc's files, laid out as a computer shows the disc.
        const std::string mount = b.dir / (std::string("disc-") + style);
        std::vector<std::string> pages;
        for (const auto& [path, contents] : b.Read(images)) {
            b.dir.Write(std::string("disc-") + style + path, contents);
            if (path.find("__VIEW__") != std::string::npos && pages.size() < 3)
                pages.push_back("." + path);
        }
        pages.insert(pages.begin(), "./Photo Index Files/default.htm");
        std::string list;
        for (const auto& page : pages)
            list += (list.empty() ? "\"" : ",\"") + page + "\"";
        b.dir.Write(
            std::string("disc-") + style + "/orvanel-check.htm",
            "<!doctype html><html><body><iframe id=f style='width:1000px;height:700px'></iframe><script>\n"
            "const pages=[" +
                list +
                "];let i=0;const bad=[];const f=document.getElementById('f');\n"
                "function next(){if(i>=pages.length){const p=document.createElement('pre');p.id='result';\n"
                "p.textContent=bad.length?bad.join('\\n'):'ALL PICTURES LOADED '+pages.length;\n"
                "document.body.appendChild(p);return;}f.src=pages[i++];}\n"
                "f.onload=()=>{const d=f.contentDocument;if(!d){bad.push('no access to '+f.src);next();return;}\n"
                "const imgs=[...d.images];imgs.forEach(im=>im.loading='eager');let waited=0;\n"
                "const check=()=>{if(imgs.every(im=>im.complete)||waited>3000){\n"
                "imgs.forEach(im=>{if(im.getClientRects().length&&im.naturalWidth===0)bad.push(f.src+' "
                "'+im.getAttribute('src'));});\n"
                "next();}else{waited+=100;setTimeout(check,100);}};check();};next();\n"
                "</script></body></html>\n");
        const std::string out = Chromium("--allow-file-access-from-files --virtual-time-budget=20000 --dump-dom "
                                         "'file://" +
                                             mount + "/orvanel-check.htm'",
                                         b.dir / "profile");
        EXPECT_NE(out.find("ALL PICTURES LOADED " + std::to_string(pages.size())), std::string::npos)
            << style << ":\n"
            << out.substr(out.find("<pre"));

        // What a person sees, for the README's pictures and for a look.
        if (const char* shots = std::getenv("ORVANEL_SCREENSHOTS")) {
            for (const auto& [name, page] : {std::pair{"master", pages[0]}, std::pair{"view", pages[1]}})
                Chromium("--window-size=1024,768 --screenshot='" + std::string(shots) + "/photo-index-" + style + "-" +
                             name + ".png' 'file://" + mount + "/" + page.substr(2) + "'",
                         b.dir / "profile");
        }
    }
}

} // namespace

// The modification time of a file, in nanoseconds since 1970.
std::int64_t ModifiedAt(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// The real program restoring a three-disc set made by the wizard, into the photo folder half of which was deleted,
// the discs given in the order 3, 1, 2. Disc 2 is damaged twice: one photograph has bytes flipped inside its extent,
// another's blocks are zeroed. (Cutting the image short would make the second one unreadable rather than wrong, but
// the checksum list lies last on the image and would go with it, and the check could then not judge the first;
// the reader's unreadable blocks are tested on their own in tests/restore/DiscReadSourceTest.cpp.)
TEST(BackupEndToEnd, RestoreBringsBackWhatIsMissingFromASetWithADamagedDisc) {
    Backup b;
    for (int i = 0; i < 12; ++i)
        b.AddPhoto(std::to_string(2020 + i % 3) + "/photo " + std::to_string(i) + ".jpg");
    b.folders.Answer(b.dir / "Pictures");
    // Images of 1.8 MB, recovery data included: three of them.
    const auto set = b.Run(false, 1'800'000);
    ASSERT_EQ(set.size(), 3u);
    const std::string& disc2 = set[1];
    ASSERT_NE(disc2.find("disc 2 of 3.iso"), std::string::npos) << disc2;

    // Disc 2's photographs.
    std::vector<DiscFile> onDisc2;
    {
        LibrarySession session;
        ASSERT_TRUE(session.Start());
        ImageFileBlockSource source(disc2);
        DiscFileTable table(source);
        std::string error;
        ASSERT_TRUE(table.Open(error)) << error;
        for (const DiscFile& file : table.Files())
            if (file.path.rfind("Pictures/", 0) == 0)
                onDisc2.push_back(file);
    }
    ASSERT_GE(onDisc2.size(), 3u);
    const DiscFile changed = onDisc2[0], zeroed = onDisc2[1];
    const std::string pictures = b.dir / "Pictures";
    const auto onComputer = [&](const DiscFile& file) { return b.dir / file.path; };
    {
        std::string image = TempDir::Read(disc2);
        for (std::uint64_t at = changed.start + 1000; at < changed.start + 1010; ++at)
            image[at] = static_cast<char>(image[at] ^ 0x5a);
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(zeroed.start), zeroed.size, '\0');
        std::ofstream(disc2, std::ios::binary | std::ios::trunc) << image;
    }

    // Half of the photo folder deleted, the two damaged ones among them; one that stays differs from its disc.
    std::map<std::string, std::int64_t> deleted; // path -> its time before
    std::vector<std::string> kept;
    deleted[onComputer(changed)] = ModifiedAt(onComputer(changed));
    deleted[onComputer(zeroed)] = ModifiedAt(onComputer(zeroed));
    int i = 0;
    for (const auto& [path, contents] : b.photos) {
        if (deleted.count(path))
            continue;
        if (i++ % 2 == 0 && deleted.size() < b.photos.size() / 2)
            deleted[path] = ModifiedAt(path);
        else
            kept.push_back(path);
    }
    ASSERT_EQ(deleted.size(), b.photos.size() / 2);
    for (const auto& [path, time] : deleted)
        ASSERT_TRUE(fs::remove(path)) << path;
    const std::string differs = kept.front();
    std::ofstream(differs, std::ios::binary | std::ios::trunc) << "edited since";
    std::map<std::string, std::int64_t> keptTimes;
    for (const std::string& path : kept)
        keptTimes[path] = ModifiedAt(path);

    // The catalogue comes from the discs: the data folder given holds none.
    using StandardDiscTools::Quoted;
    std::string output;
    const int status = StandardDiscTools::Run(std::string(ORVANEL_EXECUTABLE) + " --restore " + Quoted(set[2]) + " " +
                                                  Quoted(set[0]) + " " + Quoted(set[1]) + " --only-missing " +
                                                  Quoted(pictures) + " --data-dir " + Quoted(b.dir / "empty"),
                                              output);
    SCOPED_TRACE(output);
    EXPECT_EQ(status, 1);
    for (const auto& [path, time] : deleted) {
        if (path == onComputer(changed) || path == onComputer(zeroed)) {
            EXPECT_FALSE(fs::exists(path)) << path;
            EXPECT_NE(output.find("Not restored from disc 2 of the backup of 7 December 2026 (label 07122026_1_2OF3): " +
                                  fs::path(path).lexically_relative(pictures).string()),
                      std::string::npos)
                << path;
            continue;
        }
        EXPECT_EQ(TempDir::Read(path), b.photos[path]) << path;
        EXPECT_EQ(ModifiedAt(path), time) << path;
    }
    // Nothing that was there changed; the disc's copy of the one that differs lies beside it.
    for (const std::string& path : kept) {
        EXPECT_EQ(ModifiedAt(path), keptTimes[path]) << path;
        if (path != differs) {
            EXPECT_EQ(TempDir::Read(path), b.photos[path]) << path;
        }
    }
    EXPECT_EQ(TempDir::Read(differs), "edited since");
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(fs::path(differs).parent_path()))
        if (entry.path().filename().string().rfind(fs::path(differs).stem().string() + " (from disc ", 0) == 0)
            beside.push_back(entry.path());
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_EQ(TempDir::Read(beside[0]), b.photos[differs]);
    EXPECT_NE(output.find(std::to_string(deleted.size() - 2 + 1) + " restored, " + std::to_string(kept.size() - 1) +
                          " already there, 2 not restorable."),
              std::string::npos);

    // The check of the damaged image names both.
    EXPECT_EQ(StandardDiscTools::Run(std::string(ORVANEL_EXECUTABLE) + " --check " + Quoted(disc2), output), 1);
    EXPECT_NE(output.find(changed.path), std::string::npos) << output;
    EXPECT_NE(output.find(zeroed.path), std::string::npos) << output;
}
