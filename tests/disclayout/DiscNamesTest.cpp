/*
 * Checks the rules for single disc names: Holds decides whether a name can stay as it is on every
 * tree and under Windows, Replacement turns a name that does not hold into one that does, and
 * WindowsKey folds names so that names Windows treats as one compare equal. Each table of cases
 * drives a parameterised test whose suffix is the case's name field. Every replacement is also
 * passed back through Holds, so the two functions are checked against each other.
 */
#include "disclayout/DiscNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using DiscNames::Kind;

// Four bytes of UTF-8 but two UTF-16 code units, so the length cases show that the limit counts
// code units, not bytes or characters.
const std::string kGrin = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 code units
// Three bytes but one code unit, so a name made of it reaches a byte limit long before a code-unit
// limit.
const std::string kKanji = "\xE5\x86\x99";    // U+5199, three bytes, one UTF-16 code unit

// One row of the Holds table: the printed case name, the raw bytes given to Holds, and the
// expected verdict.
struct HoldsCase {
    const char* name;
    std::string text;
    bool holds;
};

// gtest prints a failing parameter with PrintTo; printing only the name keeps control bytes and
// invalid UTF-8 from the text out of the output.
void PrintTo(const HoldsCase& c, std::ostream* os) {
    *os << c.name;
}

class Holds : public testing::TestWithParam<HoldsCase> {};

TEST_P(Holds, OnlyWhatEveryTreeKeepsAlikeAndWindowsOpens) {
    // The text is raw bytes, so Holds must itself reject invalid UTF-8 (the Latin1, Overlong,
    // Surrogate, CutOffCharacter and BeyondUnicode rows).
    EXPECT_EQ(DiscNames::Holds(GetParam().text), GetParam().holds);
}

// The rows bracket each limit: 99 'a' plus ".jpg" is 103 code units and holds, while 100 'a' plus
// ".jpg" is 104 and does not. Device names fail with or without an extension and in any case, but
// longer look-alikes (CONSOLE, COM10) hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, Holds,
    testing::Values(HoldsCase{"CameraName", "IMG_0001.JPG", true},
                    HoldsCase{"SpacesAccentsAndPunctuation", "New Year's Eve, Zoë & Tom (2) #1.jpg", true},
                    HoldsCase{"HiddenAndLeadingSpace", " .hidden.jpg", true}, HoldsCase{"Delete", "a\x7F.jpg", true},
                    HoldsCase{"TheLongestJolietKeeps", std::string(99, 'a') + ".jpg", true},
                    HoldsCase{"OneCharacterLonger", std::string(100, 'a') + ".jpg", false},
                    // 101 + 2 code units for the emoji: 103.
                    HoldsCase{"CharacterBeyondTheBasicPlaneCountsTwice", std::string(101, 'a') + kGrin, true},
                    HoldsCase{"CharacterBeyondTheBasicPlaneTooLong", std::string(102, 'a') + kGrin, false},
                    // 85 characters, 255 bytes: within both limits.
                    HoldsCase{"ThreeByteCharactersUpToRockRidgesBytes",
                              [] {
                                  // 85 copies of kKanji make 255 bytes and 85 code units, so the
                                  // name sits exactly at the byte limit and well under the
                                  // code-unit limit.
                                  std::string s;
                                  for (int i = 0; i < 85; ++i)
                                      s += kKanji;
                                  return s;
                              }(),
                              true},
                    HoldsCase{"Latin1", "caf\xE9.jpg", false}, HoldsCase{"Overlong", "\xC0\xAF.jpg", false},
                    HoldsCase{"Surrogate", "\xED\xA0\x80.jpg", false}, HoldsCase{"CutOffCharacter", "a\xE2\x82", false},
                    HoldsCase{"BeyondUnicode", "\xF4\x90\x80\x80", false}, HoldsCase{"Colon", "a:b.jpg", false},
                    HoldsCase{"Question", "a?.jpg", false}, HoldsCase{"Star", "*.jpg", false},
                    HoldsCase{"Semicolon", "a;1.jpg", false}, HoldsCase{"Backslash", "a\\b.jpg", false},
                    HoldsCase{"Quote", "\"a\".jpg", false}, HoldsCase{"Angles", "<a>.jpg", false},
                    HoldsCase{"Bar", "a|b.jpg", false}, HoldsCase{"Slash", "a/b", false},
                    HoldsCase{"ControlCharacter", "a\x01.jpg", false}, HoldsCase{"LineBreak", "a\n.jpg", false},
                    HoldsCase{"TrailingDot", "a.", false}, HoldsCase{"TrailingSpace", "a.jpg ", false},
                    HoldsCase{"Dot", ".", false}, HoldsCase{"DotDot", "..", false}, HoldsCase{"Empty", "", false},
                    HoldsCase{"Device", "CON", false}, HoldsCase{"DeviceWithExtension", "con.jpg", false},
                    HoldsCase{"NumberedDevice", "Lpt9.txt", false}, HoldsCase{"NotADevice", "CONSOLE.jpg", true},
                    HoldsCase{"NotANumberedDevice", "COM10.jpg", true}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the Replacement table: input bytes, whether it names a file or a folder, the attempt
// number, and the exact expected name.
struct ReplacementCase {
    const char* name;
    std::string text;
    Kind kind;
    unsigned attempt;
    std::string replacement;
};

// As for HoldsCase, only the name is printed, because the text may hold bytes that are not UTF-8.
void PrintTo(const ReplacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Replacement : public testing::TestWithParam<ReplacementCase> {};

// The hashes are FNV-1a of the original bytes, worked out on their own (not by this code).
TEST_P(Replacement, KeepsWhatItCanAndAddsAHashOfTheOriginal) {
    const ReplacementCase& c = GetParam();
    // The attempt changes only the suffix: attempt 0 gives "~" and eight hex digits, and attempt 2
    // adds "-3" after the same digits (LaterAttempts).
    const std::string replacement = DiscNames::Replacement(c.text, c.kind, c.attempt);
    EXPECT_EQ(replacement, c.replacement);
    // A replacement that did not hold would itself need replacing, so each expected value is also
    // required to pass Holds.
    EXPECT_TRUE(DiscNames::Holds(replacement)) << replacement;
}

// The rows show what a replacement keeps. Forbidden characters, control characters and bytes that
// are not UTF-8 each become '_'. A short extension such as ".JPG" or ".png" goes after the hash,
// but ".verylongext" stays inside the stem. A folder keeps no extension. The stem is cut to 90
// code units, or to what fits in 255 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replacement,
    testing::Values(ReplacementCase{"ForbiddenCharacters", "a:b?.jpg", Kind::File, 0, "a_b_~d147ae74.jpg"},
                    ReplacementCase{"Latin1", "caf\xE9.jpg", Kind::File, 0, "caf_~af967d71.jpg"},
                    ReplacementCase{"ControlCharacterAndUpperCaseExtension", "x\x01y.JPG", Kind::File, 0,
                                    "x_y~0742a7f8.JPG"},
                    ReplacementCase{"BackslashAndBar", "a\\b|c.png", Kind::File, 0, "a_b_c~729b336e.png"},
                    // 150 characters: 90 of the name, "~", eight digits and ".jpg" make 103.
                    ReplacementCase{"LongName", std::string(146, 'L') + ".jpg", Kind::File, 0,
                                    std::string(90, 'L') + "~9247882c.jpg"},
                    // The budget is 90 code units; the emoji would be the 90th and 91st, and is not split.
                    ReplacementCase{"CutBeforeACharacterOfTwoCodeUnits",
                                    std::string(89, 'a') + kGrin + std::string(20, 'b') + ".jpg", Kind::File, 0,
                                    std::string(89, 'a') + "~0627fc20.jpg"},
                    // 100 characters of 3 bytes: Rock Ridge's 255 bytes leave 242 for them, 80 characters.
                    ReplacementCase{"CutAtRockRidgesBytes",
                                    [] {
                                        // 100 copies of kKanji plus ".jpg" is 304 bytes, over Rock
                                        // Ridge's 255.
                                        std::string s;
                                        for (int i = 0; i < 100; ++i)
                                            s += kKanji;
                                        return s + ".jpg";
                                    }(),
                                    Kind::File, 0,
                                    [] {
                                        // 80 copies are 240 bytes; with "~", eight digits and
                                        // ".jpg" (13 bytes) the name is 253 bytes, and an 81st
                                        // copy would make 256.
                                        std::string s;
                                        for (int i = 0; i < 80; ++i)
                                            s += kKanji;
                                        return s + "~662c90ec.jpg";
                                    }()},
                    ReplacementCase{"FolderKeepsNoExtension", "a.b:c", Kind::Folder, 0, "a.b_c~c9afe4b3"},
                    ReplacementCase{"ExtensionTooLongToKeep", "x.verylongext", Kind::File, 0, "x.verylongext~a29d7440"},
                    ReplacementCase{"TrailingDot", "trailing.", Kind::File, 0, "trailing.~a96d0761"},
                    ReplacementCase{"Device", "CON.jpg", Kind::File, 0, "CON~16e328de.jpg"},
                    ReplacementCase{"DotDot", "..", Kind::Folder, 0, "..~a3d4a70d"},
                    ReplacementCase{"NameWindowsAlreadySawInTheFolder", "img.jpg", Kind::File, 0, "img~99fddf59.jpg"},
                    ReplacementCase{"LaterAttempts", "img.jpg", Kind::File, 2, "img~99fddf59-3.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows takes names for one when they differ only in case, of any script.
TEST(DiscNames, WindowsKeyIgnoresCase) {
    // Case folding applies to the stem and the extension alike.
    EXPECT_EQ(DiscNames::WindowsKey("Case.jpg"), DiscNames::WindowsKey("case.JPG"));
    // Non-ASCII letters are folded too, not only A to Z.
    EXPECT_EQ(DiscNames::WindowsKey("\xC3\x89t\xC3\xA9.jpg"),
              DiscNames::WindowsKey("\xC3\xA9T\xC3\x89.jpg"));                       // Été, éTÉ
    EXPECT_EQ(DiscNames::WindowsKey("\xD0\xB4"), DiscNames::WindowsKey("\xD0\x94")); // д, Д
    EXPECT_NE(DiscNames::WindowsKey("a.jpg"), DiscNames::WindowsKey("b.jpg"));
    // A decomposed letter and its precomposed form keep different keys, so two such names can both
    // appear in one folder.
    EXPECT_NE(DiscNames::WindowsKey("e\xCC\x81"), DiscNames::WindowsKey("\xC3\xA9")) << "no normalisation";
    // The key is an upper-cased form: ASCII letters are raised, and a byte that is not UTF-8 is
    // copied unchanged.
    EXPECT_EQ(DiscNames::WindowsKey("caf\xE9"), "CAF\xE9") << "a byte that is not UTF-8 stays";
}

} // namespace
