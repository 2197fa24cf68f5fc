/*
 * Turns the program's arguments into one requested action before Qt starts, and writes the help
 * from the same option table. Parse first sorts each argument into a long option, a short option,
 * one of Qt's own options (kept for QtArgv) or a stray. It then settles the outcome in a fixed
 * order: help, version, the first problem noted, strays, the data folder, the options that need a
 * partner, a single action, and finally that action's own checks. With no action the result stays
 * the wizard. A refusal keeps only the program's name for Qt and carries the message and the short
 * usage in Output().
 */
#include "app/CommandLine.h"

#include "base/Vendor.h"

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// Orvanel's options: one table for the parsing and the help.
struct Option {
    const char* name;  // without the "--"
    char shortName;    // 0: none
    const char* value; // the value's name in the help; nullptr: the option takes none
    const char* help;
    const char* with; // the option it goes with only (without "--"); nullptr: none
};

// The table's order is the order of the help. Parse also reads `with` from it to refuse an option
// given without its partner.
constexpr Option kOptions[] = {
    {"help", 'h', nullptr, "Shows this help and ends.", nullptr},
    {"version", 0, nullptr, "Shows the version and ends.", nullptr},
    {"data-dir", 0, "DIR",
     "Keeps the settings, the backup history, the staging folders and the disc images in DIR instead of the usual "
     "data folder. With --print-cover, the insert shows the montage of the last backup made with that data folder; "
     "--find searches its catalogue, and --restore reads it when the discs carry none.",
     nullptr},
    {"print-cover", 0, "KIND",
     "Prints a case insert again, without the wizard. KIND is cd, slim-cd, dvd, slim-dvd or bluray. Needs --title and "
     "either --pdf or --printer; needs no display.",
     nullptr},
    {"title", 0, "TEXT", "The title on the insert.", "print-cover"},
    {"photos", 0, "DIR",
     "Puts a montage of the photographs in DIR (and its sub-folders) on the insert, instead of the last backup's.",
     "print-cover"},
    {"pdf", 0, "FILE",
     "Writes the insert into the PDF file FILE, on the system's paper (PAPERSIZE, /etc/papersize, "
     "or the locale's; A4 when none is set).",
     "print-cover"},
    {"printer", 0, "NAME", "Prints the insert on the printer NAME, on its paper.", "print-cover"},
    {"check", 0, "SOURCE",
     "Checks a disc without the wizard: SOURCE is a disc image file, a folder (a mounted disc) or a drive "
     "(/dev/sr0). Prints a line for each file that is damaged, missing or not checked, and a summary; ends with 0 "
     "when every file is good, 1 otherwise (also for a disc without a checksum list). Needs no display.",
     nullptr},
    {"report", 0, "FILE", "Also writes what --check prints into the text file FILE.", "check"},
    {"repair", 0, "SOURCE",
     "Repairs a damaged disc from the recovery data on it, without the wizard: SOURCE is a disc image file or a "
     "drive (/dev/sr0), and the name after it the repaired image to write (never over a file that is there). Reads "
     "every sector it can, rebuilds the others, and prints how many were read, repaired and lost, and each file "
     "still damaged; ends with 0 when the image is whole and every file matches its checksum, 1 otherwise. Needs "
     "no display.",
     nullptr},
    {"restore", 0, "SOURCE",
     "Restores every photograph of the discs SOURCE (more may follow: disc image files, folders of mounted discs "
     "or drives, the discs of a set in any order) without the wizard. Prints a line for each photograph that could "
     "not be restored and a summary; ends with 0 when every photograph was restored or was there already, 1 "
     "otherwise. Needs no display.",
     nullptr},
    {"to", 0, "DIR",
     "Restores into DIR (made when needed) instead of \"Restored from backup <date>\" in the home folder.",
     "restore"},
    {"only-missing", 0, "PHOTOFOLDER",
     "Restores into the photo folder PHOTOFOLDER only the photographs missing there or different from the disc; "
     "nothing there is overwritten: a different one gets the disc's copy beside it as \"name (from disc 2).jpg\".",
     "restore"},
    {"find", 0, "TEXT",
     "Searches the catalogue of the data folder (--data-dir) for photographs whose folder or name holds every word "
     "of TEXT, and prints each with its backup and disc; ends with 0 when one was found, 1 otherwise.",
     nullptr},
};

// Qt's own options, handed on to Qt: whether each takes a value.
const std::map<std::string, bool> kQtOptions = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"display", true},         {"geometry", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"style", true},           {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
};

// The KIND words that --print-cover accepts. The same words are spelled out in the help and in the
// refusal at the end of Parse.
const std::map<std::string, CaseType> kKinds = {{"cd", CaseType::CdCase},
                                                {"slim-cd", CaseType::SlimCdCase},
                                                {"dvd", CaseType::DvdCase},
                                                {"slim-dvd", CaseType::SlimDvdCase},
                                                {"bluray", CaseType::BluRayCase}};

// Starts the help and follows every refusal, so a user who makes a mistake sees every form of the
// command.
constexpr const char* kUsage = "Usage: orvanel [--data-dir DIR]\n"
                               "       orvanel --print-cover KIND --title TEXT [--photos DIR]\n"
                               "               (--pdf FILE | --printer NAME) [--data-dir DIR]\n"
                               "       orvanel --check SOURCE [--report FILE]\n"
                               "       orvanel --repair SOURCE OUT.iso\n"
                               "       orvanel --restore SOURCE [SOURCE...]\n"
                               "               [--to DIR | --only-missing PHOTOFOLDER] [--data-dir DIR]\n"
                               "       orvanel --find TEXT [--data-dir DIR]\n"
                               "       orvanel --help | --version\n";

// `text` broken into lines of at most `width` characters, each line after the first starting with `indent`.
std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent) {
    // Words are the pieces between single spaces. The indent is not counted in `width`, and a word
    // longer than `width` stays whole on a line of its own. For example, Wrapped("aa bb cc", 5, "
    // ") gives "aa bb\n  cc", because "aa bb" is exactly 5 characters and adding "cc" would make
    // 8.
    std::string out, line;
    std::size_t at = 0;
    while (at < text.size()) {
        // When no space follows, the word runs to the end of the text, and `at` moves past the
        // end, which ends the loop.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n" + indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return out + line;
}

// Looks up a long option by its exact name, without the dashes. Returns nullptr for a name the
// table does not hold.
const Option* Find(const std::string& name) {
    for (const Option& option : kOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

// Skips entries whose letter is 0, so only options with a short form match. In the table that is
// only -h.
const Option* FindShort(char letter) {
    for (const Option& option : kOptions)
        if (option.shortName != 0 && option.shortName == letter)
            return &option;
    return nullptr;
}

} // namespace

std::string CommandLine::HelpText() {
    std::string help = kUsage;
    help += "\n" +
            Wrapped("Backs up photographs onto CD and DVD discs, checks each disc by reading it back, and prints "
                    "inserts for the discs' cases.",
                    80, "") +
            "\n\nOptions:\n";
    // With the indent and "-h, " taken by the first 6 characters, "  -h, --help" is 12 characters
    // and is padded out to 26. "      --only-missing PHOTOFOLDER" is 32 characters, so its text
    // starts on the next line. The help text wraps at 80 - 26 = 54 characters.
    constexpr std::size_t column = 26;
    for (const Option& option : kOptions) {
        std::string left = "  ";
        left += option.shortName ? std::string("-") + option.shortName + ", " : std::string("    ");
        left += std::string("--") + option.name + (option.value ? std::string(" ") + option.value : "");
        // An option too long for its column has its text start on the next line.
        left += left.size() < column ? std::string(column - left.size(), ' ') : "\n" + std::string(column, ' ');
        help += left + Wrapped(option.help, 80 - column, std::string(column, ' ')) + "\n";
    }
    help += "\n" +
            Wrapped("Qt's own options (-platform NAME, -display DISPLAY, -style STYLE, -reverse, ...) are passed on to "
                    "Qt.",
                    80, "") +
            "\n";
    return help;
}

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    // argv[0] becomes the first element, which the vector form takes as the program's name.
    return Parse(std::vector<std::string>(argv, argv + argc));
}

CommandLine CommandLine::Parse(const QStringList& arguments) {
    std::vector<std::string> bytes;
    // QFile::encodeName gives the bytes that file names have on the system. Paths given as
    // arguments therefore reach the file system unchanged.
    for (const QString& argument : arguments)
        bytes.push_back(QFile::encodeName(argument).toStdString());
    return Parse(std::move(bytes));
}

CommandLine CommandLine::Parse(std::vector<std::string> arguments) {
    CommandLine line;
    // Qt always gets a program name first. With no arguments at all, a fixed one is used.
    line.qtArguments_.push_back(arguments.empty() ? std::string("orvanel") : arguments[0]);
    // Drops every Qt option gathered so far and sets the count to match. A refused line therefore
    // starts Qt with the name alone, should the caller start it at all.
    const auto refuse = [&](const std::string& problem) {
        line.action_ = Action::Refuse;
        line.output_ = "orvanel: " + problem + "\n" + kUsage + "Try 'orvanel --help' for more.\n";
        line.qtArguments_.resize(1);
        line.qtArgc_ = 1;
        return line;
    };

    std::map<std::string, std::string> given; // by option name
    std::string problem;                      // the first
    std::vector<std::string> strays;          // arguments that are no option nor an option's value
    // Only the first problem is kept. Parsing goes on, so --help or --version later on the line
    // still wins.
    const auto note = [&](const std::string& text) {
        if (problem.empty())
            problem = text;
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const Option* option = nullptr;
        std::optional<std::string> value;
        // "--name=value" is split at the first '='. For example, "--title=Summer" gives the option
        // title with the value "Summer", and "--title=" gives an empty value that later checks may
        // refuse. "--" on its own fails both tests below and ends up among the strays.
        if (argument.rfind("--", 0) == 0 && argument.size() > 2) {
            const std::size_t equals = argument.find('=');
            option = Find(argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2));
            if (!option) {
                note("unknown option: " + argument.substr(0, equals));
                continue;
            }
            if (equals != std::string::npos) {
                if (!option->value) {
                    note("--" + std::string(option->name) + " takes no value");
                    continue;
                }
                value = argument.substr(equals + 1);
            }
        } else if (argument.size() == 2 && argument[0] == '-' && FindShort(argument[1])) {
            option = FindShort(argument[1]);
        } else if (argument.size() > 1 && argument[0] == '-' && argument != "--") {
            // One of Qt's own options, handed on with its value.
            const std::string name = argument.substr(1, argument.find('=') - 1);
            const auto qt = kQtOptions.find(name);
            if (qt == kQtOptions.end()) {
                note("unknown option: " + argument);
                continue;
            }
            line.qtArguments_.push_back(argument);
            // "-platform offscreen" takes the next argument as its value. "-platform=offscreen" is
            // kept as one argument. Options marked false take no value at all.
            if (qt->second && argument.find('=') == std::string::npos) {
                if (i + 1 >= arguments.size()) {
                    note(argument + " needs a value");
                    continue;
                }
                line.qtArguments_.push_back(arguments[++i]);
            }
            line.asksForPlatform_ = line.asksForPlatform_ || name == "platform";
            continue;
        } else {
            strays.push_back(argument);
            continue;
        }
        if (option->value && !value) {
            if (i + 1 >= arguments.size()) {
                note("--" + std::string(option->name) + " needs a value (" + option->value + ")");
                continue;
            }
            // The next argument is taken as the value even when it starts with a dash. "--title
            // --pdf" thus gives the title "--pdf".
            value = arguments[++i];
        }
        // The first value of an option is the one kept. A repeated option that takes a value is
        // noted as a problem. A repeated option without a value, such as --help twice, passes
        // silently.
        if (!given.emplace(option->name, value.value_or(std::string())).second && option->value)
            note("--" + std::string(option->name) + " is given twice");
    }
    // Set before the checks below. refuse() resets it to 1.
    line.qtArgc_ = static_cast<int>(line.qtArguments_.size());

    // Asked for help or the version, the user gets it whatever else is on the line.
    if (given.count("help")) {
        line.action_ = Action::Show;
        line.output_ = HelpText();
        return line;
    }
    if (given.count("version")) {
        line.action_ = Action::Show;
        line.output_ = std::string("Orvanel ") + kVersion + "\n";
        return line;
    }
    if (!problem.empty())
        return refuse(problem);
    // Only --restore takes more than one value (the sources after the first), and --repair two (the image).
    if (given.count("repair") && strays.size() > 1)
        return refuse("unexpected argument: " + strays[1]);
    if (!strays.empty() && !given.count("restore") && !given.count("repair"))
        return refuse("unexpected argument: " + strays.front());
    // A value of only spaces and tabs is refused, like an empty one.
    if (const auto folder = given.find("data-dir"); folder != given.end()) {
        if (folder->second.find_first_not_of(" \t") == std::string::npos)
            return refuse("--data-dir needs a folder");
        // Made absolute against the current folder, with "." and ".." removed. Trailing slashes
        // are stripped, but "/" itself is kept. For example, "data/" run in /home/u becomes
        // "/home/u/data".
        line.dataFolder_ = std::filesystem::absolute(folder->second).lexically_normal().string();
        while (line.dataFolder_.size() > 1 && line.dataFolder_.back() == '/')
            line.dataFolder_.pop_back();
    }

    // For example, "--report r.txt" without --check is refused with "--report goes with --check".
    for (const Option& option : kOptions)
        if (option.with && given.count(option.name) && !given.count(option.with))
            return refuse("--" + std::string(option.name) + " goes with --" + option.with);
    std::vector<std::string> actions;
    // The order of this list decides how the refusal is worded. "--find x --check y" reads "give
    // either --check or --find".
    for (const char* action : {"check", "print-cover", "restore", "find", "repair"})
        if (given.count(action))
            actions.push_back(action);
    if (actions.size() > 1)
        return refuse("give either --" + actions[0] + " or --" + actions[1]);
    if (const auto restore = given.find("restore"); restore != given.end()) {
        line.restore_.sources.push_back(restore->second);
        // The value of --restore comes first, then the strays in the order they were given.
        line.restore_.sources.insert(line.restore_.sources.end(), strays.begin(), strays.end());
        for (const std::string& source : line.restore_.sources)
            if (source.empty())
                return refuse("--restore needs disc images, folders or drives");
        if (given.count("to") && given.count("only-missing"))
            return refuse("give either --to or --only-missing");
        for (const char* folder : {"to", "only-missing"})
            if (given.count(folder) && given[folder].empty())
                return refuse("--" + std::string(folder) + " needs a folder");
        line.action_ = Action::Restore;
        line.restore_.onlyMissing = given.count("only-missing") != 0;
        // At most one of the two is present, since both together were refused above. When neither
        // is given, the target stays empty and means the default folder.
        line.restore_.target = given.count("to") ? given["to"] : given.count("only-missing") ? given["only-missing"] : "";
        return line;
    }
    if (const auto repair = given.find("repair"); repair != given.end()) {
        // The stray is the output image. An empty source or image from "--repair=" is refused, as
        // is a missing image.
        if (repair->second.empty() || strays.empty() || strays.front().empty())
            return refuse("--repair needs the disc to repair and the image to write (--repair SOURCE OUT.iso)");
        line.action_ = Action::Repair;
        line.repair_.source = repair->second;
        line.repair_.image = strays.front();
        return line;
    }
    if (const auto find = given.find("find"); find != given.end()) {
        if (find->second.find_first_not_of(" \t") == std::string::npos)
            return refuse("--find needs a text to look for");
        line.action_ = Action::Find;
        line.find_.text = find->second;
        return line;
    }
    if (const auto check = given.find("check"); check != given.end()) {
        if (check->second.empty())
            return refuse("--check needs a disc image, a folder or a drive");
        if (given.count("report") && given["report"].empty())
            return refuse("--report needs a file name");
        line.action_ = Action::Check;
        line.check_.source = check->second;
        line.check_.report = given.count("report") ? given["report"] : std::string();
        return line;
    }
    const auto kind = given.find("print-cover");
    // No action was asked for, so the line runs the wizard, possibly with its own data folder.
    if (kind == given.end())
        return line;
    const auto known = kKinds.find(kind->second);
    if (known == kKinds.end())
        return refuse("--print-cover takes cd, slim-cd, dvd, slim-dvd or bluray, not '" + kind->second + "'");
    if (!given.count("title"))
        return refuse("--title is missing");
    // Refuses both, and refuses neither, since the counts are then equal.
    if (given.count("pdf") == given.count("printer"))
        return refuse("give either --pdf or --printer");
    line.action_ = Action::PrintCover;
    line.cover_.kind = known->second;
    line.cover_.title = given["title"];
    if (given.count("photos"))
        line.cover_.photos = given["photos"];
    line.cover_.pdf = given.count("pdf") ? given["pdf"] : std::string();
    line.cover_.printer = given.count("printer") ? given["printer"] : std::string();
    // An empty --pdf is refused only after the request is filled in. The line is refused either
    // way.
    if (given.count("pdf") && line.cover_.pdf.empty())
        return refuse("--pdf needs a file name");
    return line;
}

// The pointers point into the strings of qtArguments_. They hold only while that vector is not
// changed and this object lives. The array is rebuilt on each call and ends in the nullptr that
// argv conventions expect.
char** CommandLine::QtArgv() {
    qtPointers_.clear();
    for (std::string& argument : qtArguments_)
        qtPointers_.push_back(argument.data());
    qtPointers_.push_back(nullptr);
    return qtPointers_.data();
}

// Only the data folder is replaced. The program and resource folders come from the executable
// either way.
AppPaths CommandLine::Paths(const std::string& executablePath) const {
    const AppPaths paths = AppPaths::ForExecutable(executablePath);
    if (dataFolder_.empty())
        return paths;
    return AppPaths(paths.ProgramFolder(), paths.ResourceFolder(), dataFolder_);
}
