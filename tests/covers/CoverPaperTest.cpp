/*
 * Tests three things: how the system's paper is chosen, where case inserts are placed on a sheet,
 * and what is wrong with a PDF target path. ToldPaper gives SystemPaper fixed answers for the
 * PAPERSIZE variable, the papersize file and the locale's paper, and one test reads the real
 * environment through SystemPaperSettings instead. PlaceCover is checked against GetCoverLayout's
 * table, with Sheet turning the paper for the DVD kinds. PdfTargetProblem is checked on paths
 * built inside a TempDir, once as an unprivileged user.
 */
#include "covers/core/CoverPaper.h"
#include "covers/core/CoverLayout.h"
#include "covers/core/PdfTarget.h"

#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The system's paper as a test tells it.
struct ToldPaper : PaperSettings {
    // Returned as they are by the overrides below; nullopt stands for a source that tells nothing.
    std::optional<std::string> variable, file;
    std::optional<std::pair<int, int>> locale;
    std::optional<std::string> PapersizeVariable() const override { return variable; }
    std::optional<std::string> PapersizeFile() const override { return file; }
    std::optional<std::pair<int, int>> LocalePaper() const override { return locale; }
};

using Text = std::optional<std::string>;
using Size = std::optional<std::pair<int, int>>;

// Passing {} for an argument leaves that source empty, as in Told({}, {}, {}), which must fall
// through to A4.
ToldPaper Told(Text variable, Text file, Size locale) {
    ToldPaper told;
    told.variable = std::move(variable);
    told.file = std::move(file);
    told.locale = locale;
    return told;
}

// PAPERSIZE first, then /etc/papersize, then the locale, then A4; a source that names nothing known is passed over.
TEST(SystemPaper, TakesTheFirstSourceThatNamesAKnownPaper) {
    // Each case pairs a trace label and the told sources with the paper name SystemPaper must
    // pick.
    const struct {
        const char* what;
        ToldPaper told;
        std::string name;
    } cases[] = {
        {"nothing at all", Told({}, {}, {}), "A4"},
        {"PAPERSIZE", Told(std::string("letter"), std::string("a4\n"), std::pair(210, 297)), "Letter"},
        {"PAPERSIZE in capitals, with spaces", Told(std::string(" Legal\n"), {}, {}), "Legal"},
        {"an empty PAPERSIZE", Told(std::string(""), std::string("letter\n"), {}), "Letter"},
        {"an unknown PAPERSIZE", Told(std::string("foolscap"), std::string("a5\n"), {}), "A5"},
        {"/etc/papersize with comments", Told({}, std::string("# the paper\n\n  letter  \na4\n"), {}), "Letter"},
        {"an empty /etc/papersize", Told({}, std::string("# nothing\n"), std::pair(216, 279)), "Letter"},
        {"the locale's Letter", Told({}, {}, std::pair(216, 279)), "Letter"},
        {"the locale's A4", Told({}, {}, std::pair(210, 297)), "A4"},
        {"the locale's paper lying", Told({}, {}, std::pair(297, 210)), "A4"},
    };
    // SCOPED_TRACE puts the case's label on any failure inside this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SystemPaper(c.told).name, c.name);
    }
    // Letter is 8.5 × 11 inches, so times 25.4 its size in millimetres is 215.9 × 279.4.
    const PaperSize letter = SystemPaper(Told(std::string("letter"), {}, {}));
    EXPECT_DOUBLE_EQ(letter.widthMm, 215.9);
    EXPECT_DOUBLE_EQ(letter.heightMm, 279.4);
}

// The locale's (300, 200) matches no known paper, so the name stays empty; the smaller side
// becomes the width, the same as (297, 210) being taken as A4.
TEST(SystemPaper, ALocalePaperWithoutANameKeepsItsSize) {
    const PaperSize paper = SystemPaper(Told({}, {}, std::pair(300, 200)));
    EXPECT_EQ(paper.name, "");
    EXPECT_DOUBLE_EQ(paper.widthMm, 200);
    EXPECT_DOUBLE_EQ(paper.heightMm, 300);
}

// The real sources: the environment and the C library's locale data (the C locale's paper is A4).
TEST(SystemPaper, ReadsTheEnvironmentAndTheLocale) {
    // The environment is shared by the whole process, so each variable's old value, or its
    // absence, is kept to be put back afterwards.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    const auto papersize = saved("PAPERSIZE"), all = saved("LC_ALL");
    // Built before setenv and still sees the change, so the settings read the environment at each
    // call rather than when constructed.
    const SystemPaperSettings system;
    setenv("PAPERSIZE", "letter", 1);
    EXPECT_EQ(system.PapersizeVariable(), std::optional<std::string>("letter"));
    EXPECT_EQ(SystemPaper(system).name, "Letter");
    unsetenv("PAPERSIZE");
    EXPECT_EQ(system.PapersizeVariable(), std::nullopt);
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(system.LocalePaper(), std::optional(std::pair(210, 297)));
    // Expectations above do not abort the test, so the environment is always restored.
    restore("PAPERSIZE", papersize);
    restore("LC_ALL", all);
}

// Sheets are measured in inches: A4 comes to about 8.27 × 11.69.
constexpr double kA4Width = 210 / 25.4, kA4Height = 297 / 25.4;

// Sideways swaps the sides, so Sheet(8.5, 11, true) is 11 wide and 8.5 high; one margin is used on
// all four sides.
PaperSheet Sheet(double width, double height, bool sideways, double margin = 0) {
    if (sideways)
        std::swap(width, height);
    return {width, height, margin, margin, margin, margin};
}

// On A4 and on Letter, without margins, every insert lies exactly where the table puts it.
TEST(PlaceCover, EveryKindLiesWhereTheTableSaysOnA4AndLetter) {
    for (const auto& [paper, width, height] :
         {std::tuple("A4", kA4Width, kA4Height), std::tuple("Letter", 8.5, 11.0)}) {
        for (CaseType kind : {CaseType::CdCase, CaseType::SlimCdCase, CaseType::DvdCase, CaseType::SlimDvdCase}) {
            SCOPED_TRACE(std::string(paper) + " kind " + std::to_string(static_cast<int>(kind)));
            // The DVD kinds are placed on paper turned sideways, the CD kinds on upright paper.
            const bool sideways = kind == CaseType::DvdCase || kind == CaseType::SlimDvdCase;
            const CoverLayout l = GetCoverLayout(kind);
            // With no margins, the placement must match the layout table exactly, to the last bit.
            const CoverPlacement p = PlaceCover(l, Sheet(width, height, sideways));
            ASSERT_TRUE(p.fits);
            EXPECT_DOUBLE_EQ(p.main.left, l.mainLeft);
            EXPECT_DOUBLE_EQ(p.main.top, l.mainTop);
            EXPECT_DOUBLE_EQ(p.main.width, l.mainWidth);
            EXPECT_DOUBLE_EQ(p.main.height, l.mainHeight);
            EXPECT_DOUBLE_EQ(p.front.left, l.frontLeft);
            EXPECT_DOUBLE_EQ(p.front.top, l.frontTop);
            EXPECT_DOUBLE_EQ(p.front.width, l.frontWidth);
        }
    }
}

// A printer that cannot print near the edges, and paper too small: the inserts move in, back, or do not fit.
TEST(PlaceCover, MarginsMoveAnInsertInAndItStaysWhollyOnThePaper) {
    // Covers inserts moved in by margins, moved back to stay on the paper, and paper on which an
    // insert cannot fit.
    const struct {
        const char* what;
        CaseType kind;
        PaperSheet sheet;
        bool fits;
        double left, top; // of the main insert, when it fits
    } cases[] = {
        {"DVD, A4, margins narrower than its place", CaseType::DvdCase, Sheet(kA4Width, kA4Height, true, 0.05), true,
         0.1, 0.1},
        {"DVD, A4, 0.3 inch margins: starts at their edge", CaseType::DvdCase, Sheet(kA4Width, kA4Height, true, 0.3),
         true, 0.3, 0.3},
        {"DVD, Letter, 0.3 inch margins: moved back to end at the paper's edge", CaseType::DvdCase,
         Sheet(8.5, 11, true, 0.3), true, 11 - 10.73, 0.3},
        {"slim DVD, Letter, 0.3 inch margins", CaseType::SlimDvdCase, Sheet(8.5, 11, true, 0.3), true, 0.3, 0.3},
        {"CD, Letter, 0.6 inch margins", CaseType::CdCase, Sheet(8.5, 11, false, 0.6), true, 0.6, 5.48},
        {"DVD on A4 upright", CaseType::DvdCase, Sheet(kA4Width, kA4Height, false), false, 0, 0},
        {"DVD on A5", CaseType::DvdCase, Sheet(148 / 25.4, 210 / 25.4, true), false, 0, 0},
        {"slim CD on A5", CaseType::SlimCdCase, Sheet(148 / 25.4, 210 / 25.4, false), false, 0, 0},
        // On B5 the tray card would have to move up into the booklet.
        {"CD on B5", CaseType::CdCase, Sheet(176 / 25.4, 250 / 25.4, false), false, 0, 0},
    };
    // For a case that fits, the main insert must also end within the sheet, with 1e-9 inch allowed
    // for rounding.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CoverPlacement p = PlaceCover(GetCoverLayout(c.kind), c.sheet);
        ASSERT_EQ(p.fits, c.fits);
        if (!c.fits)
            continue;
        // In the Letter DVD case, 11 - 10.73 = 0.27 lies inside the 0.3 inch margin: keeping the
        // insert on the paper wins over the margin.
        EXPECT_NEAR(p.main.left, c.left, 1e-9);
        EXPECT_NEAR(p.main.top, c.top, 1e-9);
        EXPECT_LE(p.main.Right(), c.sheet.width + 1e-9);
        EXPECT_LE(p.main.Bottom(), c.sheet.height + 1e-9);
    }
    // With 0.6 inch margins the CD booklet moves to the margin's corner, while the tray card's top
    // stays at 5.48.
    const CoverPlacement cd = PlaceCover(GetCoverLayout(CaseType::CdCase), Sheet(8.5, 11, false, 0.6));
    EXPECT_DOUBLE_EQ(cd.front.left, 0.6);
    EXPECT_DOUBLE_EQ(cd.front.top, 0.6);
}

// The fixture makes a plain file, an existing PDF to write over, and a folder whose name ends in
// .pdf.
TEST(PdfTarget, SaysWhatIsWrongWithThePathAndNamesTheFolder) {
    TempDir dir;
    dir.Write("a file", "x");
    dir.Write("there.pdf", "old");
    dir.Mkdir("folder.pdf");
    // An empty problem means the path must be accepted; otherwise the message need only begin with
    // the expected text.
    const struct {
        std::string path;
        std::string problem; // empty: none
    } cases[] = {
        {dir / "insert.pdf", ""},
        {dir / "there.pdf", ""},
        {dir / "missing/insert.pdf", "The folder " + dir / "missing" +
                                         " does not exist, so Orvanel cannot save the case insert as " +
                                         dir / "missing/insert.pdf."},
        {dir / "missing/../insert.pdf", "The folder " + dir / "missing" + " does not exist"},
        {dir / "a file/insert.pdf", dir / "a file is a file, not a folder, so Orvanel cannot save"},
        {dir / "folder.pdf", dir / "folder.pdf is a folder, not a file"},
        {dir.Path() + "/", dir.Path() + "/ is a folder, not a file"},
        {dir / "missing/deeper/insert.pdf", "The folder " + dir / "missing" + " does not exist"},
        {"", "No file name was given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string problem = PdfTargetProblem(c.path);
        // rfind(text, 0) can match only at position 0, so it tests that the problem starts with
        // the expected text.
        if (c.problem.empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
}

// A relative path is reported with its folder made absolute against the current directory, but
// with the file name as it was given.
TEST(PdfTarget, ARelativePathNamesTheFolderItResolvesTo) {
    EXPECT_EQ(PdfTargetProblem("no-such-folder-here/insert.pdf"),
              "The folder " + (fs::current_path() / "no-such-folder-here").string() +
                  " does not exist, so Orvanel cannot save the case insert as no-such-folder-here/insert.pdf.");
}

// The folder loses write permission and the file is made read-only; the check runs as an
// unprivileged user, because a superuser may write regardless of permission bits.
TEST(PdfTarget, AFolderOrFileThatMayNotBeWrittenIsNamed) {
    TempDir dir;
    dir.Mkdir("read-only");
    dir.Write("read-only/there.pdf", "old");
    // The temporary folder is opened to everyone, so that the unprivileged user can reach the
    // files inside it.
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(dir / "read-only",
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir / "read-only/there.pdf", fs::perms::owner_read | fs::perms::others_read);
    const bool ok = AsUnprivilegedUser([&] {
        return PdfTargetProblem(dir / "read-only/insert.pdf") ==
                   "You may not write in the folder " + dir / "read-only" +
                       ", so Orvanel cannot save the case insert as " + dir / "read-only/insert.pdf." &&
               PdfTargetProblem(dir / "read-only/there.pdf")
                       .rfind("You may not write over the file " + dir / "read-only/there.pdf", 0) == 0;
    });
    EXPECT_TRUE(ok);
}

} // namespace
