/*
 * Checks the reading and writing of the settings file by IniFile and SettingsFile. Change cases
 * start from given bytes, or from no file, apply one operation and compare its result and the
 * exact bytes left behind. Read cases compare GetValue and RecordExists for one key in one
 * section. Further tests cover files saved by other editors, missing files and folders, a save
 * that cannot finish, and files over kMaxBytes.
 */
#include "base/IniFile.h"
#include "base/SettingsFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A change case: "before" holds the starting bytes, "change" runs the operation, "result" is what
// the operation must return and "after" holds the expected bytes.
struct ChangeCase {
    const char* name;
    std::optional<std::string> before; // nullopt: no file
    // change receives the full path of the file and returns what the operation returned.
    std::function<bool(const std::string& file)> change;
    bool result;
    std::optional<std::string> after; // nullopt: still no file
};

// GoogleTest finds this overload by argument lookup and prints only the case name, since the
// struct holds a std::function it cannot print.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class IniFileChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(IniFileChange, WritesExpectedBytes) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string file = dir / "ORV.INI";
    // When before is nullopt no file is written, so the change meets a missing file.
    if (c.before)
        dir.Write("ORV.INI", *c.before);
    EXPECT_EQ(c.change(file), c.result);
    // When after is nullopt the operation must also not have created the file.
    if (c.after)
        EXPECT_EQ(TempDir::Read(file), *c.after);
    else
        EXPECT_FALSE(std::filesystem::exists(file));
}

// Sets a key in the Settings section, the section every case here uses.
bool Set(const std::string& file, const std::string& key, const std::string& value) {
    return IniFile::SetValue(key, value, "Settings", file);
}

// These cases fix the written format: every line ends in CR LF, and a header or key that the code
// writes starts with one space. A new key goes right under its header, and an existing key keeps
// its place and its "#" or ";" marker. Comments after the last key are dropped, and a line that is
// neither header nor key is kept unchanged. On a missing file SetValue and AddSection return false
// and create nothing. A value holding a line break is refused and the file is left as it was.
const ChangeCase kChangeCases[] = {
    {"FirstRunShape", std::nullopt, [](const std::string& f) { return SettingsFile(f).EnsureExists(); }, true,
     std::string(" [Settings]\r\n LastUsedBurner=\r\n")},
    {"EnsureLeavesExistingFileAlone", std::string("[Settings]\r\nImageFolder=/p\r\n"),
     [](const std::string& f) { return SettingsFile(f).EnsureExists(); }, true,
     std::string("[Settings]\r\nImageFolder=/p\r\n")},
    {"NewKeyGoesRightUnderHeaderAboveOlderKeys", std::string(" [Settings]\r\n A=1\r\n"),
     [](const std::string& f) { return Set(f, "B", "2"); }, true, std::string(" [Settings]\r\n B=2\r\n A=1\r\n")},
    {"ExistingKeyKeepsPlaceCommentsAndMarker", std::string("; kept\n[Settings]\n# about A\n#A=1\nB=2\n"),
     [](const std::string& f) { return Set(f, "A", "9"); }, true,
     std::string("; kept\r\n [Settings]\r\n# about A\r\n#A=9\r\n B=2\r\n")},
    {"MissingSectionIsAppendedWithItsKey", std::string(" [Other]\r\n X=1\r\n"),
     [](const std::string& f) { return Set(f, "A", "1"); }, true,
     std::string(" [Other]\r\n X=1\r\n [Settings]\r\n A=1\r\n")},
    {"CommentsAtTheEndAreDroppedOnWrite", std::string("[Settings]\r\nA=1\r\n; trailing\r\n"),
     [](const std::string& f) { return Set(f, "A", "2"); }, true, std::string(" [Settings]\r\n A=2\r\n")},
    {"LineThatIsNeitherHeaderNorKeyIsKeptAsText", std::string("[Settings]\r\njust words\r\nA=1\r\n"),
     [](const std::string& f) { return Set(f, "A", "2"); }, true, std::string(" [Settings]\r\njust words\r\n A=2\r\n")},
    {"SetValueOnMissingFileWritesNothing", std::nullopt, [](const std::string& f) { return Set(f, "A", "1"); }, false,
     std::nullopt},
    {"AddSectionOnMissingFileWritesNothing", std::nullopt,
     [](const std::string& f) { return IniFile::AddSection("Settings", f); }, false, std::nullopt},
    {"ValueWithLineBreakIsRefused", std::string(" [Settings]\r\n"),
     [](const std::string& f) { return Set(f, "ImageFolder", "/photos\n[Evil]"); }, false,
     std::string(" [Settings]\r\n")},
    {"CreateEmptiesAnExistingFile", std::string(" [Settings]\r\n A=1\r\n"),
     [](const std::string& f) { return IniFile::Create(f); }, true, std::string("")},
};

// The generator makes each case name its test name, so a name may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, IniFileChange, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A read case: "value" is what GetValue must return and "exists" is what RecordExists must return.
struct ReadCase {
    const char* name;
    std::string contents;
    std::string key;
    std::string section;
    std::string value;
    bool exists;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class IniFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniFileRead, FindsValue) {
    const auto& c = GetParam();
    TempDir dir;
    // Write returns the full path of the file it made.
    const std::string file = dir.Write("ORV.INI", c.contents);
    EXPECT_EQ(IniFile::GetValue(c.key, c.section, file), c.value);
    EXPECT_EQ(IniFile::RecordExists(c.key, c.section, file), c.exists);
}

// Taken together, the cases show that a key is the text before the first "=" once the line's
// leading spaces are gone, and that the value keeps its leading space. For "  A = 1  " the key is
// "A " and the value is " 1". Matching is case-sensitive, a ";" line still matches, the first of
// two equal keys wins, and brackets inside a value never start a section.
const ReadCase kReadCases[] = {
    {"SpacesAroundEqualsStayInKeyAndValue", " [Settings]\r\n  A = 1  \r\n", "A ", "Settings", " 1", true},
    {"KeyWithoutItsSpaceIsNotFound", " [Settings]\r\n A = 1\r\n", "A", "Settings", "", false},
    {"MatchingIsCaseSensitive", " [Settings]\r\n ImageFolder=/p\r\n", "imagefolder", "Settings", "", false},
    {"SectionIsCaseSensitive", " [settings]\r\n ImageFolder=/p\r\n", "ImageFolder", "Settings", "", false},
    {"CommentedOutKeyStillMatches", "[Settings]\r\n;A=old\r\n", "A", "Settings", "old", true},
    {"ValueAfterFirstEquals", "[Settings]\r\nA=b=c\r\n", "A", "Settings", "b=c", true},
    {"ValueHoldingBracketsIsAValue", "[Settings]\r\nImageFolder=/home/me/[2019] Trip\r\nB=1\r\n", "B", "Settings", "1",
     true},
    {"ValueHoldingBracketsReadsBack", "[Settings]\r\nImageFolder=/home/me/[2019] Trip\r\n", "ImageFolder", "Settings",
     "/home/me/[2019] Trip", true},
    {"HeaderWithoutClosingBracketRunsToLineEnd", "[Settings\r\nA=1\r\n", "A", "Settings", "1", true},
    {"LineFeedOnlyFile", "[Settings]\nA=1\n", "A", "Settings", "1", true},
    {"FirstOfTwoEqualKeysWins", "[Settings]\r\nA=1\r\nA=2\r\n", "A", "Settings", "1", true},
    {"KeyInAnotherSectionIsNotFound", "[Other]\r\nA=1\r\n[Settings]\r\n", "A", "Settings", "", false},
};

// As with the change cases, each case name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Cases, IniFileRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings file saved by another editor: a byte order mark, LF or CR line ends, no leading spaces. Each must
// read as the same settings (a lost LastBackupDate would make the next run a first backup), and the next write
// puts the file back into Orvanel's own format.
TEST(IniFile, OtherEditorsLineEndsAndByteOrderMarkReadTheSame) {
    // The rows cover a byte order mark, LF-only, CR-only and mixed line ends, with and without the
    // leading spaces.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"bom crlf", "\xEF\xBB\xBF [Settings]\r\n LastBackupDate=01/12/2026\r\n LastBackup=2\r\n"},
        {"lf", " [Settings]\n LastBackupDate=01/12/2026\n LastBackup=2\n"},
        {"cr", " [Settings]\r LastBackupDate=01/12/2026\r LastBackup=2\r"},
        {"bom cr no spaces", "\xEF\xBB\xBF[Settings]\rLastBackupDate=01/12/2026\rLastBackup=2"},
        {"bom lf mixed", "\xEF\xBB\xBF[Settings]\nLastBackupDate=01/12/2026\r\nLastBackup=2\r"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string file = dir.Write("ORV.INI", c.text);
        EXPECT_EQ(IniFile::GetValue("LastBackupDate", "Settings", file), "01/12/2026") << c.name;
        EXPECT_EQ(IniFile::GetValue("LastBackup", "Settings", file), "2") << c.name;
        // This write rewrites the whole file, which is where the byte order mark is dropped and
        // the line ends change.
        ASSERT_TRUE(IniFile::SetValue("LastUsedBurner", "/dev/sr0", "Settings", file)) << c.name;
        const std::string written = TempDir::Read(file);
        EXPECT_EQ(written.find("\xEF\xBB\xBF"), std::string::npos) << c.name;
        EXPECT_EQ(IniFile::GetValue("LastBackupDate", "Settings", file), "01/12/2026") << c.name;
        EXPECT_EQ(IniFile::GetValue("LastBackup", "Settings", file), "2") << c.name;
        // Every line of the rewritten file ends in CR LF.
        std::size_t lines = 0;
        // Each LF must have a CR before it and each CR must have an LF after it, so no lone CR or
        // LF survives.
        for (std::size_t i = 0; i < written.size(); ++i)
            if (written[i] == '\n') {
                ++lines;
                EXPECT_TRUE(i > 0 && written[i - 1] == '\r') << c.name;
            } else if (written[i] == '\r') {
                EXPECT_TRUE(i + 1 < written.size() && written[i + 1] == '\n') << c.name;
            }
        // The 4 lines are the header, the new LastUsedBurner key and the two keys that were
        // already there.
        EXPECT_EQ(lines, 4u) << c.name << ": " << written;
    }
}

// A missing file reads as empty: GetValue returns "", SectionExists returns false and Load returns
// false.
TEST(IniFile, MissingFileReadsAsEmpty) {
    TempDir dir;
    EXPECT_EQ(IniFile::GetValue("A", "Settings", dir / "none.ini"), "");
    EXPECT_FALSE(IniFile::SectionExists("Settings", dir / "none.ini"));
    std::vector<IniRecord> records;
    EXPECT_FALSE(IniFile::Load(dir / "none.ini", records));
}

// Each later write reads the file back in. A bracketed value must not be taken for a header in the
// process, or the key and the Settings section would be lost.
TEST(IniFile, FolderPathWithBracketsSurvivesLaterWrites) {
    TempDir dir;
    const std::string file = dir / "ORV.INI";
    ASSERT_TRUE(SettingsFile(file).EnsureExists());
    ASSERT_TRUE(Set(file, "ImageFolder", "/home/me/[2019] Trip"));
    ASSERT_TRUE(Set(file, "LastBackup", "1"));
    ASSERT_TRUE(Set(file, "LastBackupDate", "05/01/2026"));
    EXPECT_EQ(IniFile::GetValue("ImageFolder", "Settings", file), "/home/me/[2019] Trip");
    EXPECT_TRUE(IniFile::SectionExists("Settings", file));
}

// The size limit allows only 10 bytes more than the current file, which is too few for a 200-byte
// value. The save must fail, and the old file must be left byte for byte as it was.
TEST(IniFile, FailedSaveLeavesOldFileWhole) {
    TempDir dir;
    const std::string file = dir / "ORV.INI";
    ASSERT_TRUE(SettingsFile(file).EnsureExists());
    ASSERT_TRUE(Set(file, "ImageFolder", "/home/me/Pictures"));
    const std::string before = TempDir::Read(file);
    {
        // The new contents cannot be written whole, as on a full disk.
        FileSizeLimit limit(before.size() + 10);
        EXPECT_FALSE(Set(file, "CoverText", std::string(200, 'x')));
    }
    EXPECT_EQ(TempDir::Read(file), before);
    // Nothing is left beside it.
    int files = 0;
    // Counting every entry in the folder shows that the failed save left no extra or partial file
    // next to the settings file.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// A settings file padded out to `bytes` with comment lines, its one key first.
std::string PaddedSettings(std::size_t bytes) {
    // The header and key come first, so "A" can still be found once the file is padded. Each
    // comment line is 1026 bytes (2 + 1022 + 2) and is added while it still fits.
    std::string text = " [Settings]\r\n A=1\r\n";
    const std::string line = "; " + std::string(1022, 'x') + "\r\n";
    while (text.size() + line.size() <= bytes)
        text += line;
    // The rest is filled with ";" bytes, so the size is exactly "bytes". The assertion below
    // depends on this.
    text += std::string(bytes - text.size(), ';');
    return text;
}

// A file beyond the limit is not Orvanel's: it is not read, reads give "", writes fail and leave it as it is.
TEST(IniFile, FileLargerThanTheLimitIsNeitherReadNorWritten) {
    // The boundary is exact: kMaxBytes bytes are still read, while one byte more is refused.
    const struct {
        const char* name;
        std::size_t bytes;
        bool refused;
    } cases[] = {
        {"at the limit", IniFile::kMaxBytes, false},
        {"one byte over", IniFile::kMaxBytes + 1, true},
        {"2 MB", 2 * 1024 * 1024, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string contents = PaddedSettings(c.bytes);
        ASSERT_EQ(contents.size(), c.bytes) << c.name;
        const std::string file = dir.Write("ORV.INI", contents);
        const SettingsFile settings(file);
        EXPECT_EQ(settings.TooLarge(), c.refused) << c.name;
        std::vector<IniRecord> records;
        EXPECT_EQ(IniFile::Load(file, records), !c.refused) << c.name;
        EXPECT_EQ(IniFile::GetValue("A", "Settings", file), c.refused ? "" : "1") << c.name;
        if (c.refused) {
            EXPECT_FALSE(IniFile::SetValue("A", "2", "Settings", file)) << c.name;
            EXPECT_FALSE(settings.SetImageFolder("/p")) << c.name;
            EXPECT_FALSE(IniFile::AddSection("Other", file)) << c.name;
            EXPECT_TRUE(settings.EnsureExists()) << c.name; // left alone, as any file with contents
            // After every refused write the file still holds exactly the bytes it started with.
            EXPECT_EQ(TempDir::Read(file), contents) << c.name;
        }
    }
    TempDir dir;
    // A missing file is never too large.
    EXPECT_FALSE(SettingsFile(dir / "none.ini").TooLarge());
}

TEST(IniFile, SaveIntoMissingFolderFails) {
    TempDir dir;
    // Save does not create missing folders, even for an empty record list.
    EXPECT_FALSE(IniFile::Save(dir / "no/such/ORV.INI", {}));
}

} // namespace
