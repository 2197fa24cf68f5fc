/*
 * Tests for CommandLine::Parse, which turns an argument vector into one action with its exit code,
 * its printed output and the arguments meant for Qt. Each test builds the vector through the local
 * Parse helper, which puts the program name first as argv[0] would be. It then checks What(),
 * ExitCode(), Output() and the request that belongs to the action. The help text is checked
 * against the parser itself, and refusals are checked for their message and short usage. Qt's own
 * options must reach QtArguments and QtArgv unchanged, while Orvanel's never do.
 */
#include "app/CommandLine.h"

#include "base/Vendor.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Callers pass only the options; the fixed "orvanel" name is what the expected QtArguments vectors
// and the "orvanel: " message prefixes rely on.
CommandLine Parse(const std::vector<std::string>& args) {
    std::vector<std::string> line{"orvanel"};
    line.insert(line.end(), args.begin(), args.end());
    return CommandLine::Parse(line);
}

// A plain substring test, used where the output holds more than the one line being checked.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(CommandLine, NoArgumentsRunsTheWizardWithTheUsualFolders) {
    const CommandLine line = Parse({});
    EXPECT_TRUE(line.RunWizard());
    EXPECT_EQ(line.ExitCode(), 0);
    // An empty DataFolder means no --data-dir was given, so Paths must fall back to the folders
    // AppPaths derives from the executable's location.
    EXPECT_TRUE(line.DataFolder().empty());
    const AppPaths usual = AppPaths::ForExecutable("/opt/orvanel/bin/orvanel");
    EXPECT_EQ(line.Paths("/opt/orvanel/bin/orvanel").DataFolder(), usual.DataFolder());
    // With no Qt options on the line, Qt still gets argv[0], never an empty list.
    EXPECT_EQ(line.QtArguments(), std::vector<std::string>{"orvanel"});
}

TEST(CommandLine, VersionPrintsTheProjectVersion) {
    const CommandLine line = Parse({"--version"});
    EXPECT_EQ(line.What(), CommandLine::Action::Show);
    EXPECT_EQ(line.ExitCode(), 0);
    EXPECT_EQ(line.Output(), std::string("Orvanel ") + kVersion + "\n");
    // Checks that the kVersion constant and the ORVANEL_VERSION build macro agree, since the help,
    // version and program tests use either one.
    EXPECT_EQ(line.Output(), "Orvanel " ORVANEL_VERSION "\n");
}

// Asked for help, the user gets it, whatever else is on the line.
TEST(CommandLine, HelpListsTheOptionsAndEndsWell) {
    // The third and fourth lists put help after an unknown option and after a cover option, so
    // help must win over both a refusal and an incomplete reprint.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
          std::vector<std::string>{"--frobnicate", "-h"}, std::vector<std::string>{"--print-cover=bluray", "--help"}}) {
        // Only the first argument is traced, which is enough to tell the four lists apart.
        SCOPED_TRACE(args.front());
        const CommandLine line = Parse(args);
        EXPECT_FALSE(line.RunWizard());
        EXPECT_EQ(line.What(), CommandLine::Action::Show);
        EXPECT_EQ(line.ExitCode(), 0);
        // Each entry is a fragment of the help, including the five case kinds and Qt's -platform,
        // so renaming an option or a value name breaks this list.
        for (const char* listed : {"-h, --help", "--version", "--data-dir DIR", "--print-cover KIND",
                                   "cd, slim-cd, dvd, slim-dvd or bluray", "--title TEXT", "--photos DIR", "--pdf FILE",
                                   "--printer NAME", "--check SOURCE", "--report FILE", "--restore SOURCE", "--to DIR",
                                   "--only-missing PHOTOFOLDER", "--find TEXT", "--repair SOURCE", "-platform"})
            EXPECT_TRUE(Contains(line.Output(), listed)) << listed << " is not in\n" << line.Output();
    }
    // It reads well on an 80-column terminal (and in the man page made from it).
    std::istringstream lines(CommandLine::HelpText());
    // getline drops the newline, so the limit applies to the visible characters of each line.
    for (std::string text; std::getline(lines, text);)
        EXPECT_LE(text.size(), 80u) << text;
}

// The help and the parser come from one table: every option the help names is one the parser takes.
TEST(CommandLine, EveryOptionTheHelpNamesIsTaken) {
    const std::string help = CommandLine::HelpText();
    // Group 3 captures the long name on lines that begin with spaces, such as "  -h, --help" or "
    // --pdf FILE". Without a multiline flag, ^ matches only at the very start, so every later line
    // is found through its preceding \n. -platform has a single dash and is not counted.
    const std::regex named("(^|\\n) +(-h, )?--([a-z-]+)( [A-Z]+)?");
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), named); it != std::sregex_iterator(); ++it)
        options.insert((*it)[3].str());
    // Fifteen distinct names: help, version, data-dir, print-cover, title, photos, pdf, printer,
    // check, report, restore, to, only-missing, find and repair.
    EXPECT_EQ(options.size(), 15u);
    for (const std::string& option : options) {
        SCOPED_TRACE(option);
        // Giving each option a value only tests that the name is known. The line may still be
        // refused for other reasons, such as a missing partner option or a stray value, and that
        // is allowed here.
        const CommandLine line = Parse({"--" + option, "value"});
        EXPECT_FALSE(Contains(line.Output(), "unknown option")) << line.Output();
    }
}

// Wrong command lines never start the wizard: they print the problem and a short usage, and end with 2.
TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    // Each problem is the start of the expected message. Order matters in a few cases: the hd-dvd
    // line also has a title and a pdf, so the refusal must come from the kind itself and not from
    // a missing option.
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--frobnicate"}, "unknown option: --frobnicate"},
        {{"-x"}, "unknown option: -x"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--data-dir", "/tmp/a", "stray"}, "unexpected argument: stray"},
        {{"--data-dir", "/tmp/a", "--data-dir", "/tmp/b"}, "--data-dir is given twice"},
        {{"--version=2"}, "--version takes no value"},
        {{"--title", "Summer"}, "--title goes with --print-cover"},
        {{"--pdf", "a.pdf"}, "--pdf goes with --print-cover"},
        {{"-title", "Summer"}, "unknown option: -title"}, // Qt's X11 option is not let through
        {{"-platform"}, "-platform needs a value"},
        {{"--print-cover", "hd-dvd", "--title", "x", "--pdf", "a.pdf"}, "--print-cover takes cd, slim-cd"},
        {{"--print-cover", "cd", "--pdf", "a.pdf"}, "--title is missing"},
        {{"--print-cover", "cd", "--title", "x"}, "give either --pdf or --printer"},
        {{"--print-cover", "cd", "--title", "x", "--pdf", "a.pdf", "--printer", "office"},
         "give either --pdf or --printer"},
        {{"--print-cover", "cd", "--title", "x", "--pdf="}, "--pdf needs a file name"},
        {{"--print-cover", "cd", "--title", "x", "--pdf", "a.pdf", "stray"}, "unexpected argument: stray"},
        {{"--print-cover", "cd", "--colour", "red"}, "unknown option: --colour"},
        {{"--report", "r.txt"}, "--report goes with --check"},
        {{"--check="}, "--check needs a disc image, a folder or a drive"},
        {{"--check", "a.iso", "--report="}, "--report needs a file name"},
        {{"--check", "a.iso", "--print-cover", "cd", "--title", "x", "--pdf", "a.pdf"},
         "give either --check or --print-cover"},
        {{"--check", "a.iso", "--title", "x"}, "--title goes with --print-cover"},
        {{"--to", "out"}, "--to goes with --restore"},
        {{"--only-missing", "Photos"}, "--only-missing goes with --restore"},
        {{"--restore"}, "--restore needs a value"},
        {{"--restore="}, "--restore needs disc images, folders or drives"},
        {{"--restore", "a.iso", "--to", "out", "--only-missing", "Photos"}, "give either --to or --only-missing"},
        {{"--restore", "a.iso", "--to="}, "--to needs a folder"},
        {{"--restore", "a.iso", "--check", "b.iso"}, "give either --check or --restore"},
        {{"--find", "beach", "--restore", "a.iso"}, "give either --restore or --find"},
        {{"--find", " "}, "--find needs a text to look for"},
        {{"--find", "beach", "stray"}, "unexpected argument: stray"},
        {{"--check", "a.iso", "b.iso"}, "unexpected argument: b.iso"},
        {{"--repair", "/dev/sr0"}, "--repair needs the disc to repair and the image to write"},
        {{"--repair=", "out.iso"}, "--repair needs the disc to repair and the image to write"},
        {{"--repair", "a.iso", "out.iso", "more.iso"}, "unexpected argument: more.iso"},
        {{"--repair", "a.iso", "out.iso", "--check", "a.iso"}, "give either --check or --repair"},
        {{"--repair", "a.iso", "out.iso", "--report", "r.txt"}, "--report goes with --check"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const CommandLine line = Parse(c.args);
        EXPECT_EQ(line.What(), CommandLine::Action::Refuse);
        EXPECT_EQ(line.ExitCode(), 2);
        EXPECT_TRUE(line.IsError());
        // rfind with position 0 can only match at the start, so this checks that the output begins
        // with "orvanel: " and the problem.
        EXPECT_EQ(line.Output().rfind(std::string("orvanel: ") + c.problem, 0), 0u) << line.Output();
        // A short usage, not the whole help.
        EXPECT_TRUE(Contains(line.Output(), "Usage: orvanel [--data-dir DIR]")) << line.Output();
        EXPECT_TRUE(Contains(line.Output(), "Try 'orvanel --help'")) << line.Output();
        // "Options:" belongs only to the full help, so its absence shows that a refusal prints the
        // short usage alone.
        EXPECT_FALSE(Contains(line.Output(), "Options:"));
    }
}

// --restore takes its sources in the order given, wherever they stand on the line, and a folder to restore into;
// --repair its disc and the image to write, in that order.
TEST(CommandLine, ReadsARestore) {
    // For --only-missing, target holds that option's photo folder and onlyMissing is true. With
    // --to, target is the folder to restore into. With neither, target stays empty.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> sources;
        std::string target;
        bool onlyMissing;
    } cases[] = {
        {{"--restore", "3.iso"}, {"3.iso"}, "", false},
        {{"--restore", "3.iso", "1.iso", "/media/disc2", "--to", "out"}, {"3.iso", "1.iso", "/media/disc2"}, "out", false},
        {{"--only-missing=Photos", "--restore", "3.iso", "1.iso"}, {"3.iso", "1.iso"}, "Photos", true},
        {{"--restore", "3.iso", "--only-missing", "Photos", "2.iso", "--data-dir", "/tmp/d"}, {"3.iso", "2.iso"},
         "Photos", true},
    };
    for (const auto& c : cases) {
        const CommandLine line = Parse(c.args);
        ASSERT_EQ(line.What(), CommandLine::Action::Restore) << line.Output();
        EXPECT_EQ(line.RestoreRequested().sources, c.sources);
        EXPECT_EQ(line.RestoreRequested().target, c.target);
        EXPECT_EQ(line.RestoreRequested().onlyMissing, c.onlyMissing);
        EXPECT_EQ(line.QtArguments(), std::vector<std::string>{"orvanel"});
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--repair", "/dev/sr0", "Repaired.iso"},
                                                 std::vector<std::string>{"Repaired.iso", "--repair=/dev/sr0"}}) {
        const CommandLine repair = Parse(args);
        ASSERT_EQ(repair.What(), CommandLine::Action::Repair) << repair.Output();
        EXPECT_EQ(repair.RepairRequested().source, "/dev/sr0");
        EXPECT_EQ(repair.RepairRequested().image, "Repaired.iso");
        EXPECT_EQ(repair.QtArguments(), std::vector<std::string>{"orvanel"});
    }
    // The search text keeps its inner space and its non-ASCII letter as given, and --data-dir
    // still applies to this action.
    const CommandLine find = Parse({"--find", "Strand Café", "--data-dir", "/tmp/d"});
    ASSERT_EQ(find.What(), CommandLine::Action::Find);
    EXPECT_EQ(find.FindRequested().text, "Strand Café");
    EXPECT_EQ(find.DataFolder(), "/tmp/d");
}

TEST(CommandLine, DataDirPutsEverythingWrittenIntoThatFolder) {
    // The first spelling has a trailing slash and the second uses "=". Both must give the same
    // folder without the trailing slash, which is why the derived paths below hold no "//".
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--data-dir", "/tmp/orv-data/"},
                                                 std::vector<std::string>{"--data-dir=/tmp/orv-data"}}) {
        const CommandLine line = Parse(args);
        ASSERT_TRUE(line.RunWizard());
        const AppPaths paths = line.Paths("/opt/orvanel/bin/orvanel");
        EXPECT_EQ(paths.DataFolder(), "/tmp/orv-data");
        EXPECT_EQ(paths.SettingsFile(), "/tmp/orv-data/ORV.INI");
        EXPECT_EQ(paths.LogFolder(), "/tmp/orv-data/LOG/");
        EXPECT_EQ(paths.DiscImageFolder(), "/tmp/orv-data/Disc Images");
        // What it only reads stays where it was.
        EXPECT_EQ(paths.ResourceFolder(), AppPaths::ForExecutable("/opt/orvanel/bin/orvanel").ResourceFolder());
    }
}

TEST(CommandLine, ARelativeDataDirIsTakenFromTheCurrentFolder) {
    const CommandLine line = Parse({"--data-dir", "backup-data"});
    ASSERT_TRUE(line.RunWizard());
    // The expected value is built the same way, from Qt's current directory, so the test holds
    // wherever it runs.
    EXPECT_EQ(line.DataFolder(), QDir::current().absoluteFilePath(QStringLiteral("backup-data")).toStdString());
}

// The reprint's options, in any order and either spelling, with the data folder whose montages it shows.
TEST(CommandLine, ReadsAReprint) {
    // photos is optional so that "no --photos" can be told apart from an empty folder name.
    // dataFolder is "" when --data-dir is absent.
    const struct {
        std::vector<std::string> args;
        CaseType kind;
        std::string title, pdf, printer;
        std::optional<std::string> photos;
        std::string dataFolder;
    } cases[] = {
        {{"--print-cover", "cd", "--title", "Summer 2026", "--pdf", "insert.pdf"},
         CaseType::CdCase,
         "Summer 2026",
         "insert.pdf",
         "",
         {},
         ""},
        {{"--pdf=out/a.pdf", "--title=Été -2026-", "--print-cover=slim-cd", "--photos", "/photos"},
         CaseType::SlimCdCase,
         "Été -2026-",
         "out/a.pdf",
         "",
         std::string("/photos"),
         ""},
        {{"--print-cover", "dvd", "--title", "", "--printer", "Office laser", "--data-dir", "/tmp/orv"},
         CaseType::DvdCase,
         "",
         "",
         "Office laser",
         {},
         "/tmp/orv"},
        {{"--data-dir", "/tmp/orv", "--print-cover", "slim-dvd", "--title", "--pdf", "--pdf", "x.pdf"},
         CaseType::SlimDvdCase,
         "--pdf",
         "x.pdf",
         "",
         {},
         "/tmp/orv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const CommandLine line = Parse(c.args);
        ASSERT_EQ(line.What(), CommandLine::Action::PrintCover) << line.Output();
        EXPECT_EQ(line.Cover().kind, c.kind);
        EXPECT_EQ(line.Cover().title, c.title);
        EXPECT_EQ(line.Cover().pdf, c.pdf);
        EXPECT_EQ(line.Cover().printer, c.printer);
        EXPECT_EQ(line.Cover().photos, c.photos);
        EXPECT_EQ(line.DataFolder(), c.dataFolder);
        EXPECT_EQ(line.QtArguments(), std::vector<std::string>{"orvanel"}) << "none of Orvanel's options reach Qt";
    }
}

// Qt gets its own options, with their values, and nothing of Orvanel's; a title that looks like one of Qt's
// options stays the title.
TEST(CommandLine, HandsQtItsOwnOptionsOnly) {
    // "-display" directly after --title is the title. The later "-display :3" is Qt's, and Qt's
    // option values travel with them, whether written apart or joined with "=".
    CommandLine line = Parse({"-platform", "xcb", "--print-cover", "cd", "--title", "-display", "-style=fusion",
                              "--pdf", "a.pdf", "-display", ":3", "-reverse"});
    ASSERT_EQ(line.What(), CommandLine::Action::PrintCover) << line.Output();
    EXPECT_EQ(line.Cover().title, "-display");
    const std::vector<std::string> qt{"orvanel", "-platform", "xcb", "-style=fusion", "-display", ":3", "-reverse"};
    EXPECT_EQ(line.QtArguments(), qt);
    EXPECT_TRUE(line.AsksForPlatform());
    // Seven entries: the program name plus six Qt arguments.
    ASSERT_EQ(line.QtArgc(), 7);
    char** argv = line.QtArgv();
    for (int i = 0; i < line.QtArgc(); ++i)
        EXPECT_EQ(std::string(argv[i]), qt[static_cast<std::size_t>(i)]);
    // Qt reads argv up to argc, but the vector is also expected to end with a null pointer like a
    // real argv.
    EXPECT_EQ(argv[line.QtArgc()], nullptr);
    // AsksForPlatform is true only for -platform; another Qt option with a value, such as -style,
    // does not count.
    EXPECT_FALSE(Parse({"-style", "fusion"}).AsksForPlatform());
}

// Arguments are bytes: a title in UTF-8 and a path that is not UTF-8 come through unchanged.
TEST(CommandLine, KeepsTheBytesOfTitlesAndPaths) {
    const std::string latin1 = "/tmp/caf\xe9.pdf";
    // The pdf path holds a byte that is not valid UTF-8, so any round trip through a text
    // conversion could alter it.
    const CommandLine line = Parse({"--print-cover", "cd", "--title", "Sommer in Köln", "--pdf", latin1});
    ASSERT_EQ(line.What(), CommandLine::Action::PrintCover);
    // The expected title is written as escaped bytes, so the check compares raw bytes and does not
    // depend on how the source file is read.
    EXPECT_EQ(line.Cover().title, "Sommer in K\xc3\xb6ln");
    EXPECT_EQ(line.Cover().pdf, latin1);
}
