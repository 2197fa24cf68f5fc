// The recording layer over libisofs and libburn, through its disc-image drive: what it writes must read back
// byte for byte, in the Rock Ridge and the Joliet tree, and the image files it makes. What every recording layer
// does (result codes, events, busy answers, erasing) is in RecordingContractTest.
#include "BurnEvents.h"
#include "IsoImageReader.h"
#include "burn/core/MediumGate.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "burn/libburn/drive/MediumProfile.h"
#include "burn/libburn/drive/WriteFailure.h"
#include "support/FileSizeLimit.h"
#include "support/FixedClock.h"
#include "support/RandomBytes.h"
#include "support/StandardDiscTools.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Used as the volume label that Start sets and as the date part of every image name; it is what
// the fixture's FixedClock {1, 2, 2025} yields, as the dated settings below show ({24, 12, 2026}
// gives "24122026").
constexpr const char* kToday = "01022025";

// Bare file names, sorted so that comparisons with expected vectors do not depend on directory
// order; with the error_code form a missing folder gives an empty list instead of throwing.
std::vector<std::string> ImageFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether this process has `path` open: libisofs opens a photo when it starts reading it into the image.
bool OpenInThisProcess(const std::string& path) {
    // Each entry under /proc/self/fd is a link to the file that descriptor has open; the
    // error_code forms keep a descriptor closed during the scan from throwing, and a link that
    // fails to read gives an empty path that matches nothing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError) == path)
            return true;
    }
    return false;
}

// Waits until libisofs has opened `path`, with a limit for safety only.
bool WaitUntilOpen(const std::string& path) {
    // On timeout it returns false so the caller's ASSERT fails instead of the run hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!OpenInThisProcess(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Polls every millisecond so the change can be made soon after libisofs opens the file.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool StartsWith(const std::string& text, const std::string& start) {
    // rfind from position 0 can only match at the start: "abc" with "ab" gives 0, "xab" gives
    // npos.
    return text.rfind(start, 0) == 0;
}

// Same paths, and the same bytes at each; a failure names paths, not megabytes of contents.
void ExpectSameFiles(const std::map<std::string, std::string>& actual,
                     const std::map<std::string, std::string>& expected, const char* tree) {
    // The key lists come out in map order, so a missing or extra path shows up as a difference
    // between two sorted lists.
    std::vector<std::string> actualPaths;
    std::vector<std::string> expectedPaths;
    for (const auto& entry : actual)
        actualPaths.push_back(entry.first);
    for (const auto& entry : expected)
        expectedPaths.push_back(entry.first);
    EXPECT_EQ(actualPaths, expectedPaths) << tree;
    // Contents are compared only for paths found in both trees, so a missing path is reported
    // once, by the list comparison above.
    for (const auto& [path, contents] : expected) {
        const auto found = actual.find(path);
        if (found != actual.end()) {
            // EXPECT_TRUE on == instead of EXPECT_EQ, so a mismatch prints the path and not both
            // contents.
            EXPECT_TRUE(found->second == contents) << tree << ": " << path << " differs";
        }
    }
}

// The files of a disc without its checksum list, which the tests look at on its own.
std::map<std::string, std::string> WithoutChecksumList(std::map<std::string, std::string> files) {
    // Erasing a key that is not there does nothing, so this also works for a disc without a list.
    files.erase("/SHA256SUMS");
    return files;
}

// Each test starts with a fresh layer whose disc-image drive writes into a folder under its own
// TempDir.
class RecordingLayerTest : public ::testing::Test {
protected:
    // A fixed date, so image names and the volume label do not depend on the day the tests run.
    const FixedClock clock{{1, 2, 2025}}; // kToday
    void SetUp() override { Start(); }

    // Rebuilds the layer, so a test can change medium type or capacity, or simulate a new start
    // over the same image folder; a capacity of 0 leaves the medium type's own size, as the DVD+R
    // drive reporting 4,700,372,992 free bytes shows.
    void Start(const std::string& type = "DVD+R", std::uint64_t capacity = 0) {
        // events is reset before library because BurnEvents is bound to the library it was made
        // from.
        events.reset();
        library.reset();
        DiscImageSettings settings;
        settings.folder = imageFolder;
        settings.mediumType = type;
        settings.capacity = capacity;
        settings.clock = &clock;
        library = std::make_unique<LibburnRecordingLibrary>(settings);
        ASSERT_EQ(library->Initialize(), RecordingLibrary::kInitialized);
        ASSERT_EQ(library->SetDevice(RecordingLibrary::kDiscImageAddress), RecordingLibrary::kOk);
        ASSERT_EQ(library->CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk);
        ProjectOptions options;
        ASSERT_EQ(library->GetOptions(options), RecordingLibrary::kOk);
        // The label becomes the volume id that the Rock Ridge check compares with kToday.
        options.label = kToday;
        ASSERT_EQ(library->SetOptions(options), RecordingLibrary::kOk);
        // Made last, over the finished layer, so it sees every event of the burns that follow.
        events = std::make_unique<BurnEvents>(*library);
    }

    // For example ImagePath(3) is imageFolder + "/Orvanel 01022025 disc 3.iso".
    std::string ImagePath(int disc) const {
        return imageFolder + "/Orvanel " + kToday + " disc " + std::to_string(disc) + ".iso";
    }
    // Where a write puts a whole image: under its unchecked name, until whoever checks it renames it.
    std::string WrittenPath(int disc) const { return ImagePath(disc) + ".unchecked"; }
    // The bare name as ImageFiles lists it: ImageName(1, ".part") is "Orvanel 01022025 disc
    // 1.iso.part".
    static std::string ImageName(int disc, const std::string& end = "") {
        return std::string("Orvanel ") + kToday + " disc " + std::to_string(disc) + ".iso" + end;
    }

    // Burns the project and returns the burn-done text.
    std::string BurnAndWait() {
        // A refused Burn is turned into a text that is never empty, so a caller expecting "" fails
        // with the code and its text shown.
        const RecordingResult started = library->Burn();
        if (started != RecordingLibrary::kOk)
            return "<Burn answered " + std::to_string(started.code) + ": " + started.Text() + ">";
        // WaitForEnd gives the burn-done text, which is "" when the write ended well.
        return events->WaitForEnd();
    }

    // Burns `root` with all its sub-folders onto the disc's root; the image's path, "" when that failed.
    std::string BurnFolder(const std::string& root) {
        // discPath keeps its default, which puts the folder's contents at the disc's root.
        AddDirParams folder;
        folder.sourceFolder = root;
        folder.recurse = true;
        EXPECT_EQ(library->AddDir(folder), RecordingLibrary::kOk);
        const std::string failure = BurnAndWait();
        EXPECT_EQ(failure, "");
        // LastImagePath is read only after a successful burn; after a failure it is "" anyway, as
        // the failed-write tests show.
        return failure.empty() ? library->LastImagePath() : std::string();
    }

    // With an empty name the file keeps its source name, which is how a file named SHA256SUMS
    // reaches the check in Prepare.
    void AddFile(const std::string& source, const std::string& folder = "/", const std::string& name = "") {
        AddFileParams params;
        params.sourceFile = source;
        params.discFolder = folder;
        params.discName = name;
        const RecordingResult result = library->AddFile(params);
        // An ASSERT here leaves only this helper; the result's text shows what the layer refused.
        ASSERT_EQ(result, RecordingLibrary::kOk) << result.Text();
    }

    // Declared before imageFolder because members are built in declaration order and imageFolder's
    // initializer uses temp.
    TempDir temp;
    // The folder name has a space, and tests put files into it directly through
    // temp.Write("data/Disc Images/...").
    const std::string imageFolder = temp / "data/Disc Images";
    std::unique_ptr<LibburnRecordingLibrary> library;
    // Declared after library, so it is destroyed first and never outlives the layer it listens to.
    std::unique_ptr<BurnEvents> events;
};

// ---- what goes on the disc

TEST_F(RecordingLayerTest, TreeReadsBackIdenticalAtItsDiscPathsInRockRidgeAndJoliet) {
    // Names are UTF-8 even when the wizard runs under the plain C locale.
    const std::string savedLocale = std::setlocale(LC_CTYPE, nullptr);
    // The C locale is forced for LC_CTYPE; the guard below puts the saved one back even when an
    // ASSERT leaves early, since its destructor runs on any return.
    std::setlocale(LC_CTYPE, "C");
    struct RestoreLocale {
        std::string name;
        ~RestoreLocale() { std::setlocale(LC_CTYPE, name.c_str()); }
    } restore{savedLocale};

    // Nine folder levels; the ASSERTs below keep the full path over 240 characters and the long
    // name over 64 if these strings are edited.
    const std::string deepFolder = "level 1 with a folder name of some length/level 2 with a folder name of some "
                                   "length/level 3 with a folder name of some length/level 4 with a folder name "
                                   "of some length/level 5 with a folder name of some length/level 6 with a "
                                   "folder name of some length/level 7 with a folder name of some length/level 8 "
                                   "with a folder name of some length/level 9 with a folder name of some length";
    const std::string longName =
        "A photograph whose name runs well past sixty-four characters, as cameras never do it.jpeg";
    // Each RandomBytes call has its own seed, so no two files share contents and a file read from
    // the wrong path shows as differing; the empty, hidden, 1.5 MB and non-ASCII entries each
    // cover one case.
    const std::map<std::string, std::string> tree = {
        {"a.jpg", RandomBytes(5000, 1)},
        {"Folder With Spaces/photo 1.JPG", RandomBytes(70'000, 2)},
        {"Fötös Ünïcödé/Straße café.jpg", RandomBytes(3000, 3)},
        {"写真/夏の海.jpg", RandomBytes(100, 4)},
        {"Long names/" + longName, RandomBytes(2048, 5)},
        {deepFolder + "/deep photo.jpg", RandomBytes(4097, 6)},
        {"empty.txt", ""},
        {"big.bin", RandomBytes(1'500'000, 7)},
        {".hidden.jpg", RandomBytes(10, 8)},
    };
    ASSERT_GT(("/" + deepFolder + "/deep photo.jpg").size(), 240u);
    ASSERT_GT(longName.size(), 64u);
    const std::string root = temp.Mkdir("photos");
    for (const auto& [name, contents] : tree)
        temp.Write("photos/" + name, contents);
    // The link reads back as an ordinary file with a.jpg's bytes, as the expected map says.
    fs::create_symlink(root + "/a.jpg", root + "/link to a.jpg");

    AddDirParams folder;
    folder.sourceFolder = root;
    // Disc paths may use backslashes; they read back as "/" paths, as "/2005/June/renamed.jpg"
    // shows.
    folder.discPath = "\\";
    folder.recurse = true;
    folder.mode = AddDirParams::kReplaceExisting;
    ASSERT_EQ(library->AddDir(folder), RecordingLibrary::kOk);
    // One call makes both levels, "2005" and "June", under the root, so the AddFile below has a
    // folder to go into.
    ASSERT_EQ(library->CreateDir("2005\\June", "\\"), RecordingLibrary::kOk);
    AddFile(root + "/a.jpg", "\\2005\\June\\", "renamed.jpg");

    std::map<std::string, std::string> expected;
    for (const auto& [name, contents] : tree)
        expected["/" + name] = contents;
    expected["/link to a.jpg"] = tree.at("a.jpg");
    expected["/2005/June/renamed.jpg"] = tree.at("a.jpg");

    ASSERT_EQ(BurnAndWait(), "");
    const std::string image = library->LastImagePath();
    // A successful write leaves disc 1 under its .unchecked name, not under ImagePath(1).
    ASSERT_EQ(image, WrittenPath(1));

    const IsoImageContents rockRidge = IsoImageReader::Read(image, IsoImageReader::Tree::RockRidge);
    ASSERT_TRUE(rockRidge.read) << rockRidge.error;
    EXPECT_TRUE(rockRidge.hasRockRidge);
    EXPECT_TRUE(rockRidge.hasJoliet);
    EXPECT_EQ(rockRidge.volumeId, kToday);
    ExpectSameFiles(WithoutChecksumList(rockRidge.files), expected, "Rock Ridge");
    EXPECT_TRUE(rockRidge.folders.count("/2005/June"));
    // Every entry is checked: all three read bits must be set and no write bit, so a source file
    // of 0644 must not read back as 0644.
    for (const auto& [path, mode] : rockRidge.modes) {
        EXPECT_EQ(mode & 0444, 0444u) << path << " must be readable by everybody";
        EXPECT_EQ(mode & 0222, 0u) << path << " must be read-only";
    }

    const IsoImageContents joliet = IsoImageReader::Read(image, IsoImageReader::Tree::Joliet);
    ASSERT_TRUE(joliet.read) << joliet.error;
    ExpectSameFiles(WithoutChecksumList(joliet.files), expected, "Joliet");

    // The checksum list names every other file once, in the order of the disc's folders (the same file under
    // three names, written once, has its digest three times), and standard tools accept it and the MD5 records.
    ASSERT_TRUE(rockRidge.files.count("/SHA256SUMS"));
    // 9 tree files plus the link and renamed.jpg give 11 expected lines; the list has no line for
    // itself.
    const std::string list = rockRidge.files.at("/SHA256SUMS");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), static_cast<long>(expected.size()));
    // Lines end in a bare newline, as sha256sum writes and reads them.
    EXPECT_EQ(list.find("\r"), std::string::npos);
    EXPECT_LT(list.find("  2005/June/renamed.jpg\n"), list.find("  Folder With Spaces/photo 1.JPG\n"));
    // Sha256sumVerdict extracts the image into "extracted" and runs sha256sum there; both verdicts
    // are "" when the tools accept.
    EXPECT_EQ(StandardDiscTools::Sha256sumVerdict(image, temp / "extracted"), "");
    EXPECT_EQ(StandardDiscTools::XorrisoMd5Verdict(image), "");
}

// Opened as a folder with fuseiso, as a person without root opens an image, the disc shows its Rock Ridge names
// (case, long names and non-ASCII names kept), so `sha256sum -c SHA256SUMS` passes right inside it; the MD5
// records that xorriso checks are still found.
TEST_F(RecordingLayerTest, ImageMountedWithFuseisoShowsItsOwnNamesAndPassesSha256sum) {
    // Names of the kinds a plain ISO 9660 view would change: mixed case, spaces, over 64
    // characters and non-ASCII.
    const std::string longName =
        "A photograph whose name runs well past sixty-four characters, as cameras never do it.jpeg";
    const std::map<std::string, std::string> tree = {
        {"2019_07_Z_Rich_Trip/IMG_0001.JPG", RandomBytes(40'000, 21)},
        {"2019_07_Z_Rich_Trip/img_0002.jpg", RandomBytes(3000, 22)},
        {"Mixed Case Folder/Photo With Spaces.Jpeg", RandomBytes(5000, 23)},
        {"Long names/" + longName, RandomBytes(2048, 24)},
        {"Fötös Ünïcödé/Straße café.jpg", RandomBytes(3000, 25)},
        {"写真/夏の海.jpg", RandomBytes(100, 26)},
    };
    const std::string root = temp.Mkdir("photos");
    for (const auto& [name, contents] : tree)
        temp.Write("photos/" + name, contents);
    // BurnFolder already checks that the burn succeeded; an empty path means it did not.
    const std::string image = BurnFolder(root);
    ASSERT_FALSE(image.empty());

    StandardDiscTools::FuseisoMount mount(image, temp / "mounted");
    // When fuseiso cannot be used here the test is skipped with the reason instead of failing.
    if (!mount.unavailable.empty())
        GTEST_SKIP() << mount.unavailable;
    ASSERT_TRUE(mount.Mounted()) << mount.error;

    // Paths relative to the mount's top, as the iteration below lists them; SHA256SUMS is the only
    // file added by the layer.
    std::set<std::string> expected = {"SHA256SUMS"};
    for (const auto& [name, contents] : tree)
        expected.insert(name);
    std::set<std::string> listed;
    const fs::path top = temp / "mounted";
    // Only regular files are counted, so the folders themselves do not enter the set.
    for (const auto& entry : fs::recursive_directory_iterator(top))
        if (entry.is_regular_file())
            listed.insert(entry.path().lexically_relative(top).string());
    EXPECT_EQ(listed, expected);

    std::string output;
    // --strict also fails on malformed lines, so an escaping mistake in the list cannot pass
    // unnoticed; the output is printed on failure.
    EXPECT_EQ(
        StandardDiscTools::Run("cd " + StandardDiscTools::Quoted(top) + " && sha256sum --strict -c SHA256SUMS", output),
        0)
        << output;
    EXPECT_EQ(StandardDiscTools::XorrisoMd5Verdict(image), "");
}

TEST_F(RecordingLayerTest, ChecksumListWritesAwkwardNamesAsSha256sumReadsThem) {
    // Names that sha256sum writes escaped, and a folder name that sorts differently from a plain string sort.
    const std::string root = temp.Mkdir("photos");
    // A backslash and a newline are the characters that make sha256sum escape a name.
    temp.Write("photos/back\\slash.jpg", "one");
    temp.Write("photos/line\nbreak.jpg", "two");
    temp.Write("photos/a b/x.jpg", "three");
    // A plain string sort puts "a b/x.jpg" before "a/x.jpg" because a space sorts before '/'; the
    // list must put "a/x.jpg" first.
    temp.Write("photos/a/x.jpg", "four");
    const std::string image = BurnFolder(root);
    ASSERT_FALSE(image.empty());
    const IsoImageContents disc = IsoImageReader::Read(image, IsoImageReader::Tree::RockRidge);
    ASSERT_TRUE(disc.read) << disc.error;
    const std::string list = disc.files.at("/SHA256SUMS");
    EXPECT_NE(list.find("  a/x.jpg\n"), std::string::npos) << list;
    EXPECT_LT(list.find("  a/x.jpg\n"), list.find("  a b/x.jpg\n")) << list;
    // In the literal, four backslashes stand for two on the line: the name's one backslash written
    // doubled.
    EXPECT_NE(list.find("  back\\\\slash.jpg\n"), std::string::npos) << list;
    // The newline in the name appears as a backslash followed by 'n'.
    EXPECT_NE(list.find("  line\\nbreak.jpg\n"), std::string::npos) << list;
    EXPECT_EQ(StandardDiscTools::Sha256sumVerdict(image, temp / "extracted"), "");
}

TEST_F(RecordingLayerTest, ChecksumListMatchesWhatIsOnTheDiscWhenAPhotoChangesBeforeTheWrite) {
    // The photo is rewritten in place (same size, as an editor saving over it would) after it was listed and the
    // image laid out, while the image is being produced: the disc gets the old bytes, the new ones or a mixture,
    // and the digest in the list is always that of what the disc holds.
    const std::string photo = temp.Write("photos/p.jpg", RandomBytes(300'000, 11));
    // The file goes into a "/2025" folder that the add creates for it.
    AddFile(photo, "/2025");
    // From Prepare on, the image is laid out and being produced, so the rewrite below comes after
    // the photo was listed.
    ASSERT_EQ(library->Prepare(), RecordingLibrary::kOk);
    {
        // Opened for reading and writing, so the file is not truncated and its size never changes;
        // a size change would instead fail the write, as a later test shows.
        std::fstream rewrite(photo, std::ios::in | std::ios::out | std::ios::binary);
        rewrite << RandomBytes(300'000, 12);
    }
    ASSERT_EQ(BurnAndWait(), "");
    const std::string image = library->LastImagePath();
    // The list must agree with the disc's bytes, whichever version of the photo they came from.
    EXPECT_EQ(StandardDiscTools::Sha256sumVerdict(image, temp / "extracted"), "");
    EXPECT_EQ(StandardDiscTools::XorrisoMd5Verdict(image), "");
}

TEST_F(RecordingLayerTest, AFileNamedLikeTheChecksumListIsRefused) {
    const std::string file = temp.Write("SHA256SUMS", "not ours");
    AddFile(file, "/");
    // AddFile accepted the name; the clash with the checksum list is found by Prepare, whose text
    // names it.
    const RecordingResult prepared = library->Prepare();
    EXPECT_EQ(prepared, RecordingLibrary::kNameInUse);
    EXPECT_NE(prepared.Text().find("SHA256SUMS"), std::string::npos);
}

TEST_F(RecordingLayerTest, AddDirTakesMaskHiddenRecursionAndModes) {
    temp.Write("a/x.jpg", "from a");
    temp.Write("a/y.txt", "text of a");
    temp.Write("a/.secret.jpg", "hidden");
    temp.Write("a/sub/s.jpg", "in a sub-folder");
    temp.Write("b/x.jpg", "from b");
    temp.Write("b/z.JPG", "z of b");

    auto add = [&](const std::string& source, const std::string& dest, const std::string& mask,
                   std::uint32_t attributes, bool recurse, int mode) {
        // Fields in declaration order: source folder, disc path, mask, attributes, recursion and
        // mode.
        AddDirParams params{temp / source, dest, mask, attributes, recurse, mode};
        return library->AddDir(params);
    };
    // Masks match without regard to case and leave sub-folders alone; without the hidden bit dot-files stay out.
    EXPECT_EQ(add("a", "/keep", "*.JPG", 0x3D, true, AddDirParams::kKeepExisting), RecordingLibrary::kOk);
    // With kKeepExisting, b's x.jpg does not replace a's, so "/keep/x.jpg" stays "from a"; z.JPG
    // is added.
    EXPECT_EQ(add("b", "/keep", "*.*", 0x3F, false, AddDirParams::kKeepExisting), RecordingLibrary::kOk);
    // Masks are split on ';', taking x.jpg, y.txt and .secret.jpg; without recursion, sub is left
    // out.
    EXPECT_EQ(add("a", "/replace", "*.jpg;*.txt", 0x3F, false, AddDirParams::kReplaceExisting), RecordingLibrary::kOk);
    // An empty mask takes every file; with kReplaceExisting, b's x.jpg replaces a's, giving "from
    // b".
    EXPECT_EQ(add("b", "/replace", "", 0x3F, false, AddDirParams::kReplaceExisting), RecordingLibrary::kOk);

    ASSERT_EQ(BurnAndWait(), "");
    const IsoImageContents disc = IsoImageReader::Read(library->LastImagePath(), IsoImageReader::Tree::RockRidge);
    ASSERT_TRUE(disc.read) << disc.error;
    const std::map<std::string, std::string> expected = {
        {"/keep/x.jpg", "from a"},    {"/keep/sub/s.jpg", "in a sub-folder"}, {"/keep/z.JPG", "z of b"},
        {"/replace/x.jpg", "from b"}, {"/replace/y.txt", "text of a"},        {"/replace/.secret.jpg", "hidden"},
        {"/replace/z.JPG", "z of b"},
    };
    EXPECT_EQ(WithoutChecksumList(disc.files), expected);
}

TEST_F(RecordingLayerTest, ProjectCallsRefuseWhatTheImageCannotHold) {
    const std::string photo = temp.Write("p.jpg", "photo");
    AddFile(photo, "/f");
    // Each case is a call that must be refused with the given code; the file p.jpg in "/f" is what
    // makes the name clashes.
    struct Case {
        const char* what;
        std::function<int()> call;
        int expected;
    };
    const std::vector<Case> cases = {
        {"missing source file",
         [&] {
             // Braced as source file, disc folder and disc name, as the helper AddFile fills them.
             return library->AddFile({temp / "none.jpg", "/", ""});
         },
         RecordingLibrary::kSourceMissing},
        {"folder given as file",
         [&] {
             // A folder given as a file counts as a missing source.
             return library->AddFile({temp.Path(), "/", "x"});
         },
         RecordingLibrary::kSourceMissing},
        {"name taken",
         [&] {
             return library->AddFile({photo, "/f", "p.jpg"});
         },
         RecordingLibrary::kNameInUse},
        {"name with a slash",
         [&] {
             return library->AddFile({photo, "/", "a/b"});
         },
         RecordingLibrary::kBadDiscPath},
        {"name too long",
         [&] {
             // A 256-character name is refused as a bad disc path.
             return library->AddFile({photo, "/", std::string(256, 'n')});
         },
         RecordingLibrary::kBadDiscPath},
        {"folder through a file",
         [&] {
             // The disc folder passes through the file p.jpg, so the clash is reported as a name
             // in use.
             return library->AddFile({photo, "/f/p.jpg", "q.jpg"});
         },
         RecordingLibrary::kNameInUse},
        {"folder over a file", [&] { return library->CreateDir("p.jpg", "/f"); }, RecordingLibrary::kNameInUse},
        {"dot-dot", [&] { return library->CreateDir("..", "/"); }, RecordingLibrary::kBadDiscPath},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    // The text names what failed.
    // The text names what failed, each call its own file.
    const RecordingResult none = library->AddFile({temp / "none.jpg", "/", ""});
    const RecordingResult other = library->AddFile({temp / "other.jpg", "/", ""});
    EXPECT_EQ(none, RecordingLibrary::kSourceMissing);
    EXPECT_NE(none.Text().find(temp / "none.jpg"), std::string::npos) << none.Text();
    EXPECT_NE(other.Text().find(temp / "other.jpg"), std::string::npos) << other.Text();
    EXPECT_EQ(none.Text().find(temp / "other.jpg"), std::string::npos) << none.Text();
}

TEST_F(RecordingLayerTest, AddDirNamesTheFilesItLeftOut) {
    const std::string root = temp.Mkdir("photos");
    temp.Write("photos/kept.jpg", "kept");
    temp.Mkdir("photos/sub");
    // Both links point at targets that do not exist, one where a file and one where a folder is
    // expected.
    fs::create_symlink(root + "/gone.jpg", root + "/dangling.jpg");
    fs::create_symlink(root + "/also gone", root + "/sub/dangling folder");
    AddDirParams params;
    params.sourceFolder = root;
    params.recurse = true;
    const RecordingResult added = library->AddDir(params);
    // The add still answers with a result of its own, kSomeFilesLeftOut, whose text names each
    // link left out by its full path.
    ASSERT_EQ(added, RecordingLibrary::kSomeFilesLeftOut);
    const std::string text = added.Text();
    EXPECT_NE(text.find(root + "/dangling.jpg (a link that leads nowhere)"), std::string::npos) << text;
    EXPECT_NE(text.find(root + "/sub/dangling folder (a link that leads nowhere)"), std::string::npos) << text;
    // Files that were added are not named in that text.
    EXPECT_EQ(text.find("kept.jpg"), std::string::npos) << text;
}

TEST(RecordingLayerStart, NothingIsCreatedOnTheComputerBeforeAWrite) {
    TempDir temp;
    DiscImageSettings settings;
    settings.folder = temp / "images";
    LibburnRecordingLibrary library(settings);
    ASSERT_EQ(library.Initialize(), RecordingLibrary::kInitialized);
    // Here the project is made before the device is set, the other way round from the fixture.
    ASSERT_EQ(library.CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk);
    ASSERT_EQ(library.SetDevice(RecordingLibrary::kDiscImageAddress), RecordingLibrary::kOk);
    MediumInfo medium;
    double size = 0;
    EXPECT_EQ(library.GetMediumInformation(medium), RecordingLibrary::kOk);
    EXPECT_EQ(library.GetImageSize(size), RecordingLibrary::kOk);
    // Reading the medium and the image size must not create the image folder.
    EXPECT_FALSE(fs::exists(settings.folder));
}

// ---- the disc-image drive

TEST_F(RecordingLayerTest, DiscImageDriveShowsItsMediumTypeAndHoldsThatMediumsCapacity) {
    std::vector<DeviceEntry> devices;
    ASSERT_EQ(library->GetDevices(devices), RecordingLibrary::kOk);
    ASSERT_FALSE(devices.empty());
    // The disc-image drive is the last device, shown with its medium type.
    EXPECT_EQ(devices.back().text, "Disc image file (DVD+R)");
    ASSERT_EQ(library->SetDevice(RecordingLibrary::kDiscImageAddress), RecordingLibrary::kOk);

    MediumInfo medium;
    ASSERT_EQ(library->GetMediumInformation(medium), RecordingLibrary::kOk);
    // The DVD+R capacity, the same value the settings use for DVD+R.
    EXPECT_EQ(medium.freeBytes, 4'700'372'992.0);
    // It erases nothing, and says so: no erase flags.
    DeviceCaps caps;
    EXPECT_EQ(library->GetDeviceCapabilities(caps), RecordingLibrary::kOk);
    // No erase capability flags at all, and Erase(true) is refused with a text naming the medium
    // type.
    EXPECT_EQ(caps.flags, 0u);
    EXPECT_NE(library->Erase(true).Text().find("DVD+R"), std::string::npos);
}

TEST_F(RecordingLayerTest, ErasingTheBlankRewritableMediumOfTheDiscImageDriveTouchesNoFile) {
    // Written after the fixture's Start, so it stands for an image already in the folder.
    temp.Write("data/Disc Images/Orvanel 01022025 disc 1.iso", "earlier image");
    for (const char* type : {"CD-RW", "BD-RE", "BD-RE DL"}) {
        SCOPED_TRACE(type);
        // Rebuilds the layer with each rewritable type in turn; the existing image must survive
        // every erase.
        Start(type);
        // Erasing the blank rewritable medium is accepted and ends without an error text.
        ASSERT_EQ(library->Erase(false), RecordingLibrary::kOk);
        EXPECT_EQ(events->WaitForEnd(), "");
        EXPECT_EQ(TempDir::Read(ImagePath(1)), "earlier image");
        EXPECT_EQ(ImageFiles(imageFolder), std::vector<std::string>{"Orvanel 01022025 disc 1.iso"});
    }
}

TEST_F(RecordingLayerTest, ImageFileIsTheImageExactlyAndIsNamedInsideTheBurnDoneEvent) {
    AddFile(temp.Write("photo.jpg", RandomBytes(300'000, 9)));
    ASSERT_EQ(library->Prepare(), RecordingLibrary::kOk);
    double size = 0;
    // The size is read after Prepare, once the image is laid out.
    ASSERT_EQ(library->GetImageSize(size), RecordingLibrary::kOk);

    ASSERT_EQ(BurnAndWait(), "");
    EXPECT_EQ(events->ImagePathAtDone(), WrittenPath(1));
    // The file must have exactly the reported size; it is cast to double because GetImageSize
    // gives a double.
    EXPECT_EQ(static_cast<double>(fs::file_size(WrittenPath(1))), size);
}

TEST_F(RecordingLayerTest, TestWriteLeavesNoFileAndNoImagePath) {
    AddFile(temp.Write("photo.jpg", RandomBytes(100'000, 10)));
    ProjectOptions options;
    ASSERT_EQ(library->GetOptions(options), RecordingLibrary::kOk);
    // With testWrite set, the burn still ends without error but leaves no file and no image path.
    options.testWrite = true;
    ASSERT_EQ(library->SetOptions(options), RecordingLibrary::kOk);
    EXPECT_EQ(BurnAndWait(), "");
    EXPECT_TRUE(ImageFiles(imageFolder).empty());
    EXPECT_EQ(library->LastImagePath(), "");
}

// A name is taken in any of the forms an image has: whole, unchecked, damaged or being written.
TEST_F(RecordingLayerTest, ImagesNeverReplaceExistingFilesAndTakeTheLowestFreeNumber) {
    // These files are written after the fixture's Start, so the .part counts as another write in
    // progress and is neither removed nor reused.
    temp.Write("data/Disc Images/Orvanel 01022025 disc 1.iso", "someone's file");
    temp.Write("data/Disc Images/Orvanel 01022025 disc 3.iso.unchecked", "an image left unchecked");
    temp.Write("data/Disc Images/Orvanel 01022025 disc 4.iso.damaged", "a damaged image");
    temp.Write("data/Disc Images/Orvanel 01022025 disc 5.iso.part", "another write");
    AddFile(temp.Write("photo.jpg", "photo"));

    ASSERT_EQ(BurnAndWait(), "");
    // Disc 1 is taken by the whole image, so the first burn takes 2.
    EXPECT_EQ(library->LastImagePath(), WrittenPath(2));
    ASSERT_EQ(BurnAndWait(), "");
    // Numbers 3, 4 and 5 are taken by the unchecked, damaged and unfinished forms, so the second
    // burn takes 6.
    EXPECT_EQ(library->LastImagePath(), WrittenPath(6));
    EXPECT_EQ(TempDir::Read(ImagePath(1)), "someone's file");
    EXPECT_EQ(TempDir::Read(imageFolder + "/Orvanel 01022025 disc 3.iso.unchecked"), "an image left unchecked");
    EXPECT_EQ(TempDir::Read(imageFolder + "/Orvanel 01022025 disc 4.iso.damaged"), "a damaged image");
    // The same project burned twice gives images of the same size.
    EXPECT_EQ(fs::file_size(WrittenPath(2)), fs::file_size(WrittenPath(6)));
    // Taking a number's suffixed form never creates a whole image under that number.
    for (int disc : {3, 4, 5})
        EXPECT_FALSE(fs::exists(ImagePath(disc))) << disc;
}

TEST_F(RecordingLayerTest, ImageLargerThanTheMediumIsRefusedBeforeAnythingIsWritten) {
    // A 200,000-byte CD-R cannot hold a 300,000-byte photo, so Burn refuses at once, naming the
    // capacity, and no file appears.
    Start("CD-R", 200'000);
    AddFile(temp.Write("photo.jpg", RandomBytes(300'000, 2)));
    const RecordingResult burn = library->Burn();
    EXPECT_EQ(burn, RecordingLibrary::kImageTooLarge);
    EXPECT_NE(burn.Text().find("200000"), std::string::npos);
    EXPECT_TRUE(ImageFiles(imageFolder).empty());
}

TEST_F(RecordingLayerTest, FailedWriteLeavesNoFileBehind) {
    temp.Write("data/Disc Images/Orvanel 01022025 disc 1.iso", "earlier image");
    AddFile(temp.Write("photo.jpg", RandomBytes(3'000'000, 3)));
    std::string error;
    {
        // The limit lasts only for this block, so the retry below writes normally.
        const FileSizeLimit fullDisk(1'000'000); // as if the disk filled up after 1 MB
        error = BurnAndWait();
    }
    EXPECT_NE(error, "");
    // The last event carries the same text that WaitForEnd returned.
    EXPECT_EQ(events->Names().back(), "burn done: " + error);
    // The user reads that the disk is full, and which; libburn's words follow.
    EXPECT_TRUE(StartsWith(error, "There is not enough space on the disk for the disc image in " + imageFolder +
                                      ".\n\nDetails: "))
        << error;
    // A disk-full failure is not reported as a cancellation.
    EXPECT_EQ(error.find("cancelled"), std::string::npos) << error;
    // Only the earlier image remains: no unfinished or unchecked file of the failed write.
    EXPECT_EQ(ImageFiles(imageFolder), std::vector<std::string>{"Orvanel 01022025 disc 1.iso"});
    EXPECT_EQ(library->LastImagePath(), "");
    // The layer is ready for the next attempt.
    ASSERT_EQ(BurnAndWait(), "");
    // Disc 1 is still taken by the earlier image, so the retry takes 2.
    EXPECT_EQ(library->LastImagePath(), WrittenPath(2));
}

TEST_F(RecordingLayerTest, CancelledWriteLeavesNoFileBehind) {
    AddFile(temp.Write("photo.jpg", RandomBytes(8'000'000, 4)));
    // Cancelling from the first process event makes sure the write has started.
    events->OnFirstProcess([&] { EXPECT_EQ(library->CancelBurn(), RecordingLibrary::kOk); });
    EXPECT_EQ(BurnAndWait(), "The write was cancelled.");
    EXPECT_TRUE(ImageFiles(imageFolder).empty());
}

TEST_F(RecordingLayerTest, FileThatCannotBeReadAtWriteTimeFailsTheWrite) {
    AddFile(temp.Write("kept.jpg", RandomBytes(10'000, 5)));
    const std::string vanishing = temp.Write("vanishing.jpg", RandomBytes(10'000, 6));
    AddFile(vanishing);
    // Removed after it was added, so the failure shows only at write time, and the error names it.
    fs::remove(vanishing);

    const std::string error = BurnAndWait();
    EXPECT_NE(error.find("vanishing.jpg"), std::string::npos) << error;
    EXPECT_TRUE(ImageFiles(imageFolder).empty());
}

TEST_F(RecordingLayerTest, ImageIsWrittenUnderAnUnfinishedNameAndNamedOnlyWhenTheWriteEndedWell) {
    enum class Ending { kSucceeds, kCancelled, kDiskFull };
    struct Case {
        const char* what;
        Ending ending;
        std::vector<std::string> after;
    };
    // Only a write that ends well leaves a file, under its .unchecked name; the other two leave
    // nothing.
    const std::vector<Case> cases = {
        {"succeeds", Ending::kSucceeds, {ImageName(1, ".unchecked")}},
        {"cancelled", Ending::kCancelled, {}},
        {"disk full", Ending::kDiskFull, {}},
    };
    const std::string photo = temp.Write("photo.jpg", RandomBytes(3'000'000, 11));
    for (const Case& c : cases) {
        // Each case starts with no image folder and a fresh layer, so every write is disc 1.
        fs::remove_all(imageFolder);
        Start();
        AddFile(photo);
        std::vector<std::string> during;
        events->OnFirstProcess([&] {
            // Taken while the write runs: the image exists only under its .part name.
            during = ImageFiles(imageFolder);
            if (c.ending == Ending::kCancelled)
                library->CancelBurn();
        });
        std::string error;
        {
            // Holds a limit only in the disk-full case; it is lifted when the block ends.
            std::unique_ptr<FileSizeLimit> fullDisk;
            if (c.ending == Ending::kDiskFull)
                fullDisk = std::make_unique<FileSizeLimit>(1'000'000);
            error = BurnAndWait();
        }
        EXPECT_EQ(error.empty(), c.ending == Ending::kSucceeds) << c.what << ": " << error;
        EXPECT_EQ(during, std::vector<std::string>{ImageName(1, ".part")}) << c.what;
        EXPECT_EQ(ImageFiles(imageFolder), c.after) << c.what;
        EXPECT_EQ(library->LastImagePath(), c.ending == Ending::kSucceeds ? WrittenPath(1) : "") << c.what;
    }
}

// The three files are written after the fixture's Start; the Start below finds them as leftovers.
TEST_F(RecordingLayerTest, UnfinishedImagesLeftBehindAreRemovedAtStartAndTheirNumbersAreFreeAgain) {
    temp.Write("data/Disc Images/" + ImageName(1, ".part"), "cut short by a crash");
    temp.Write("data/Disc Images/Orvanel 31012025 disc 2.iso.part", "an older one");
    temp.Write("data/Disc Images/notes.txt", "not ours");
    Start();
    // Unfinished images of any date go, including the older one of 31012025; files not named like
    // images stay.
    EXPECT_EQ(ImageFiles(imageFolder), std::vector<std::string>{"notes.txt"});
    AddFile(temp.Write("photo.jpg", "photo"));
    ASSERT_EQ(BurnAndWait(), "");
    // Number 1, which the removed .part held, is free again.
    EXPECT_EQ(library->LastImagePath(), WrittenPath(1));
}

TEST_F(RecordingLayerTest, WriteKilledHalfwayLeavesNoImageUnderItsFinalNameAndItsNumberIsFreeAgain) {
    const std::string photo = temp / "large.jpg";
    { std::ofstream(photo, std::ios::binary) << ""; }
    // A sparse file: reading its holes is quick, while the image still has to be written at full
    // size.
    fs::resize_file(photo, 1'000'000'000); // holes: quick to read, long to write
    AddFile(photo);
    // The child burns from its copy of the layer; the parent kills it partway through the write.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another run of the wizard, writing until it is killed.
        if (library->Burn() != RecordingLibrary::kOk)
            ::_exit(1);
        // The child only ever ends by the kill; if Burn is refused it exits with 1 and the
        // WIFSIGNALED check fails.
        for (;;)
            ::pause();
    }
    const std::string unfinished = imageFolder + "/" + ImageName(1, ".part");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::error_code ec;
    // With an error, file_size returns the largest uintmax_t, which would pass the size test,
    // hence the check on ec.
    while (!(fs::file_size(unfinished, ec) > 1'000'000 && !ec) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
    // The killed write leaves its .part behind, and never the final name.
    EXPECT_EQ(ImageFiles(imageFolder), std::vector<std::string>{ImageName(1, ".part")});

    Start();
    // A new start removes the dead write's .part, and the next image takes number 1.
    EXPECT_TRUE(ImageFiles(imageFolder).empty());
    AddFile(temp.Write("photo.jpg", "photo"));
    ASSERT_EQ(BurnAndWait(), "");
    EXPECT_EQ(library->LastImagePath(), WrittenPath(1));
}

TEST_F(RecordingLayerTest, UnfinishedImageOfARunningWriteKeepsItsNumberAndIsNotRemovedByAnotherStart) {
    // Appeared after the start: another write may be making it, so its number is taken.
    temp.Write("data/Disc Images/" + ImageName(1, ".part"), "someone else's write");
    AddFile(temp.Write("photo.jpg", RandomBytes(3'000'000, 12)));
    std::vector<std::string> afterOtherStart;
    // A second layer over the same folder starts while this write runs.
    events->OnFirstProcess([&] {
        // Another layer over the same folder starts while this write runs: the leftover goes, this write's stays.
        DiscImageSettings settings;
        settings.folder = imageFolder;
        settings.clock = &clock;
        // Destroyed when the lambda ends; only its start is needed.
        LibburnRecordingLibrary other(settings);
        EXPECT_EQ(other.Initialize(), RecordingLibrary::kInitialized);
        afterOtherStart = ImageFiles(imageFolder);
    });
    ASSERT_EQ(BurnAndWait(), "");
    EXPECT_EQ(library->LastImagePath(), WrittenPath(2));
    // The other start removed the disc 1 leftover but kept the .part of this write.
    EXPECT_EQ(afterOtherStart, std::vector<std::string>{ImageName(2, ".part")});
    EXPECT_EQ(ImageFiles(imageFolder), std::vector<std::string>{ImageName(2, ".unchecked")});
}

TEST_F(RecordingLayerTest, PhotoThatChangesWhileItIsWrittenFailsTheWriteAndIsNamed) {
    struct Case {
        const char* what;
        bool whileRead; // else between adding and writing
        std::size_t newSize;
    };
    // Large enough that libisofs has not finished reading when the size changes.
    constexpr std::size_t kSize = 12'000'000; // more than libisofs reads ahead of libburn
    const std::vector<Case> cases = {
        {"shrinks before", false, 1000},
        {"grows before", false, kSize + 5000},
        {"shrinks while read", true, 1000},
        {"grows while read", true, kSize + 5000},
    };
    for (const Case& c : cases) {
        fs::remove_all(imageFolder);
        Start();
        const std::string photo = temp.Write("changing.jpg", RandomBytes(kSize, 13));
        AddFile(photo);
        // "While read" cases change the file after Prepare and once libisofs has it open; the
        // others change it before the burn begins.
        if (c.whileRead) {
            // The image is produced from Prepare on, up to what libburn has not taken yet.
            ASSERT_EQ(library->Prepare(), RecordingLibrary::kOk);
            ASSERT_TRUE(WaitUntilOpen(photo)) << c.what;
        }
        // Shrinks it to 1000 bytes or grows it by 5000.
        fs::resize_file(photo, c.newSize);
        const std::string error = BurnAndWait();
        EXPECT_TRUE(
            StartsWith(error, "The file " + photo + " changed while it was being written to the disc.\n\nDetails: "))
            << c.what << ": " << error;
        // The library's note about padding with zeros does not reach the user.
        EXPECT_EQ(error.find("padded"), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(ImageFiles(imageFolder).empty()) << c.what;
        EXPECT_EQ(library->LastImagePath(), "") << c.what;
    }
}

TEST_F(RecordingLayerTest, PhotoThatCannotBeReadAtWriteTimeIsNamed) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
        bool withItsFolder; // added by AddDir, not AddFile
    };
    const std::vector<Case> cases = {
        {"deleted", [](const std::string& path) { fs::remove(path); }, false},
        {"deleted from its folder", [](const std::string& path) { fs::remove(path); }, true},
        {"link that leads nowhere",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_symlink(path + ".gone", path);
         },
         true},
        {"pipe",
         [](const std::string& path) {
             fs::remove(path);
             // An ASSERT inside the lambda leaves only the lambda.
             ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
         },
         false},
        {"folder",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         },
         false},
    };
    for (const Case& c : cases) {
        fs::remove_all(imageFolder);
        // Each case starts with a photos folder holding only its own file and kept.jpg, so the add
        // sees only this case's files.
        fs::remove_all(temp / "photos");
        Start();
        // Named after the case, so each case spoils a file of its own.
        const std::string photo = temp.Write("photos/" + std::string(c.what) + ".jpg", RandomBytes(10'000, 15));
        temp.Write("photos/kept.jpg", RandomBytes(10'000, 14));
        if (c.withItsFolder) {
            AddDirParams folder;
            folder.sourceFolder = temp / "photos";
            ASSERT_EQ(library->AddDir(folder), RecordingLibrary::kOk) << c.what;
        } else {
            AddFile(photo);
        }
        // The photo is spoiled after it was added and before the write.
        c.spoil(photo);
        const std::string error = BurnAndWait();
        EXPECT_TRUE(StartsWith(error, "The file " + photo +
                                          " could not be read while it was being written to the disc.\n\nDetails: "))
            << c.what << ": " << error;
        EXPECT_TRUE(ImageFiles(imageFolder).empty()) << c.what;
    }
}

TEST(WriteFailureText, LibraryMessagesBecomeSentencesWithTheLibrarysWordsAsDetails) {
    using Problem = SourceFileReport::Problem;
    struct Case {
        // The fields are the library's message, two flags, the image folder and a report on a
        // source file.
        WriteFailure failure;
        std::string expected;
    };
    // The second case shows how details are put together: the report's detail first, then the
    // library's words with "UNKNOWN SOURCE" replaced by the file's path and the padding sentence
    // dropped.
    const std::vector<Case> cases = {
        {{"Cannot write desired amount of 32768 bytes. (No space left on device)",
          true,
          true,
          "/home/a/Disc Images",
          {}},
         "There is not enough space on the disk for the disc image in /home/a/Disc Images.\n\nDetails: Cannot write "
         "desired amount of 32768 bytes. (No space left on device)"},
        {{"Size of file \"UNKNOWN SOURCE\" has changed. It will be padded with 0's",
          false,
          true,
          "/i",
          {Problem::kChanged, "/p/a.jpg", "it had 10 bytes when it was added and 5 when it was read"}},
         "The file /p/a.jpg changed while it was being written to the disc.\n\nDetails: it had 10 bytes when it was "
         "added and 5 when it was read; Size of file \"/p/a.jpg\" has changed"},
        {{"File \"UNKNOWN SOURCE\" can't be opened.",
          false,
          true,
          "/i",
          {Problem::kUnreadable, "/p/b.jpg", "No such file or directory"}},
         "The file /p/b.jpg could not be read while it was being written to the disc.\n\nDetails: No such file or "
         "directory; File \"/p/b.jpg\" can't be opened."},
        {{"Cannot open busy device '/dev/sr0'", false, false, "", {}},
         "The drive is busy: another program may be using it.\n\nDetails: Cannot open busy device '/dev/sr0'"},
        {{"Media unsuitable for writing", false, true, "", {}},
         "The disc in the drive cannot be written.\n\nDetails: Media unsuitable for writing"},
        {{"Write protected media", false, true, "", {}},
         "The disc in the drive cannot be written.\n\nDetails: Write protected media"},
        // A full disk under a disc is no image folder's fault.
        {{"Burn run failed", true, true, "", {}}, "The disc could not be written.\n\nDetails: Burn run failed"},
        {{"", false, false, "", {}}, "The disc could not be written.\n\nDetails: the drive did not start writing"},
    };
    // Each failure must give exactly the expected sentence, details included.
    for (const Case& c : cases)
        EXPECT_EQ(c.failure.Text(), c.expected);
}

// ---- settings of the disc-image drive

// What a drive reports of its medium, by MMC profile, becomes the medium's type and kind: Blu-ray and dual-layer
// DVD profiles included, each with what it takes to erase and to write it.
TEST(MediumProfileTable, ProfilesBecomeTypesAndKinds) {
    // Each row: the profile number and the library's name for it, a free size, and the type, kind,
    // rewritability and erase flags expected.
    const struct {
        int profile;
        const char* libraryName;
        double freeBytes;
        std::string type;
        MediumKind kind;
        bool rewritable;
        std::uint32_t erase;
    } cases[] = {
        {0x09, "CD-R", 737'280'000, "CD-R", MediumKind::Cd, false, 0},
        {0x0a, "CD-RW", 737'280'000, "CD-RW", MediumKind::Cd, true, DeviceCaps::kEraseCdRw},
        {0x1b, "DVD+R", 4'700'372'992, "DVD+R", MediumKind::Dvd, false, 0},
        {0x2b, "DVD+R/DL", 8'547'991'552, "DVD+R DL", MediumKind::Dvd, false, 0},
        {0x15, "DVD-R/DL sequential recording", 8'543'666'176, "DVD-R DL", MediumKind::Dvd, false, 0},
        {0x41, "BD-R sequential recording", 25'025'314'816, "BD-R", MediumKind::BluRay, false, 0},
        {0x41, "BD-R sequential recording", 50'050'629'632, "BD-R", MediumKind::BluRay, false, 0},
        {0x43, "BD-RE", 24'220'008'448, "BD-RE", MediumKind::BluRay, true, DeviceCaps::kEraseBdRe},
        {0x12, "DVD-RAM", 4'700'000'000, "DVD-RAM", MediumKind::Dvd, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.libraryName);
        // Built from the number and the library's name; the two BD-R rows differ only in free size
        // and both must give BluRay.
        const MediumProfile profile(c.profile, c.libraryName);
        EXPECT_EQ(profile.TypeName(), c.type);
        EXPECT_EQ(MediumGate::KindOf({profile.TypeName(), false, c.freeBytes}), c.kind);
        EXPECT_EQ(profile.Rewritable(), c.rewritable);
        EXPECT_EQ(MediumProfile::EraseCapability(c.profile), c.erase);
        // Every profile in the table is recordable.
        EXPECT_TRUE(MediumProfile::Recordable(c.profile));
        EXPECT_EQ(MediumProfile::BluRay(c.profile), c.kind == MediumKind::BluRay);
        // Only a BD-RE that was never formatted is formatted before its write.
        EXPECT_EQ(profile.NeedsFormatting(true), c.profile == 0x43);
        EXPECT_FALSE(profile.NeedsFormatting(false));
    }
}

TEST(DiscImageSettings, MediumTypeAndCapacityComeFromTheSettingsFile) {
    // A value that cannot be used is named, with what is used instead.
    struct Case {
        std::string type;
        std::string capacity;
        std::string expectedType;
        std::uint64_t expectedCapacity;
        std::vector<std::string> refused; // the beginnings of the sentences
    };
    const std::vector<Case> cases = {
        {"", "", "DVD+R", 4'700'372'992, {}},
        {"CD-R", "", "CD-R", 737'280'000, {}},
        {"dvd-rw", "", "DVD-RW", 4'707'319'808, {}},
        {"Blu-ray", "", "DVD+R", 4'700'372'992, {"DiscImageType=Blu-ray in "}},
        {"CD-R", "1000000", "CD-R", 1'000'000, {}},
        {"DVD+R", "12x", "DVD+R", 4'700'372'992, {"DiscImageCapacity=12x in "}},
        {"CD-R", "-1", "CD-R", 737'280'000, {"DiscImageCapacity=-1 in "}},
        {"CD-R", "0", "CD-R", 737'280'000, {"DiscImageCapacity=0 in "}},
        {"", "99999999999999999999", "DVD+R", 4'700'372'992, {"DiscImageCapacity=99999999999999999999 in "}},
        {"HD DVD-R", "x", "DVD+R", 4'700'372'992, {"DiscImageType=HD DVD-R in ", "DiscImageCapacity=x in "}},
        // Dual-layer DVDs and Blu-ray discs, also by their sizes.
        {"dvd+r dl", "", "DVD+R DL", 8'547'991'552, {}},
        {"DVD-R DL", "", "DVD-R DL", 8'543'666'176, {}},
        {"BD-R", "", "BD-R", 25'025'314'816, {}},
        {"bd-25", "", "BD-R", 25'025'314'816, {}},
        {"BD-50", "", "BD-R DL", 50'050'629'632, {}},
        {"BD-RE DL", "", "BD-RE DL", 50'050'629'632, {}},
        {"BD-25", "30000000", "BD-R", 30'000'000, {}},
        {"BD-75", "", "DVD+R", 4'700'372'992, {"DiscImageType=BD-75 in "}},
    };
    TempDir temp;
    for (const Case& c : cases) {
        // Lines end in CRLF under a [Settings] section; an empty value is written as a key with
        // nothing after '='.
        const std::string file = temp.Write("ORV.INI", "[Settings]\r\nDiscImageType=" + c.type +
                                                           "\r\nDiscImageCapacity=" + c.capacity + "\r\n");
        std::vector<std::string> refused;
        const DiscImageSettings settings = DiscImageSettings::FromSettingsFile(file, "/images", &refused);
        EXPECT_EQ(settings.MediumType(), c.expectedType) << c.type;
        EXPECT_EQ(settings.Capacity(), c.expectedCapacity) << c.type << " " << c.capacity;
        EXPECT_EQ(settings.folder, "/images");
        ASSERT_EQ(refused.size(), c.refused.size()) << c.type << " " << c.capacity;
        for (std::size_t i = 0; i < refused.size(); ++i) {
            // The sentence must start with the key=value, " in " and the file's path.
            EXPECT_EQ(refused[i].rfind(c.refused[i] + file, 0), 0u) << refused[i];
            // What is used instead: the medium's size, or its type.
            const bool saysInstead = refused[i].find("(" + std::to_string(c.expectedCapacity) + " bytes).") !=
                                         std::string::npos ||
                                     refused[i].find("are " + c.expectedType + " discs.") != std::string::npos;
            EXPECT_TRUE(saysInstead) << refused[i];
        }
    }
    DiscImageSettings dated;
    dated.folder = "/x";
    const FixedClock christmasEve({24, 12, 2026});
    dated.clock = &christmasEve;
    // Day and month with two digits each, then the year: 24/12/2026 gives "24122026".
    EXPECT_EQ(dated.ImagePath(3), "/x/Orvanel 24122026 disc 3.iso");
    // With no clock the computer's date is used, so only its length of eight is checked.
    dated.clock = nullptr; // the computer's clock
    EXPECT_EQ(dated.DateText().size(), 8u);
}

} // namespace
