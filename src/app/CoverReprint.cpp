/*
 * Prints a case insert again with no wizard and no dialogs. It drives the cover step's print path
 * through a WizardContext whose message, desktop and folder services print to standard error or
 * decline. PresetPrinter stands in for the print dialog. Before printing, ReprintCover checks the
 * PDF target and the named printer. With --photos it builds the montages in a temporary folder
 * named with the process id, and points the paths' data folder there. RemoveLeftoverCoverFolders
 * uses that process id in the name to remove such folders once their process is gone.
 */
#include "app/CoverReprint.h"

#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"
#include "base/SystemClock.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FolderScan.h"
#include "covers/core/CoverMontage.h"
#include "covers/core/CoverPaper.h"
#include "covers/core/PdfTarget.h"
#include "covers/ui/CCreateCovers.h"
#include "covers/ui/CoverPrinter.h"
#include "stepkit/UiText.h"
#include "stepkit/WizardContext.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The temporary folders of reprints: "orvanel-cover-<process id>-XXXXXX".
constexpr const char* kScratchPrefix = "orvanel-cover-";

// Tells on standard error what a step would show in a box.
class ConsoleMessages : public MessageService {
public:
    // Every message is printed, and every question is answered Ok whatever buttons it offers. A
    // step therefore never waits for a user.
    Answer Show(const std::string& text, const std::string&, Icon, Buttons) override {
        std::fprintf(stderr, "orvanel: %s\n", text.c_str());
        return Answer::Ok;
    }
};

// Reports that nothing could be opened, for any help page or file.
class NoDesktop : public DesktopLauncher {
public:
    bool OpenHelp() override { return false; }
    bool Open(const std::string&) override { return false; }
};

// Every browse or save reports a cancel and leaves its output argument untouched.
class NoFolders : public FolderBrowser {
public:
    bool Browse(const std::string&, const std::string&, std::string&) override { return false; }
    bool BrowseFiles(const std::string&, const std::string&, const std::string&, std::vector<std::string>&) override {
        return false;
    }
    bool SaveFile(const std::string&, const std::string&, const std::string&, std::string&) override { return false; }
};

// The printer the command line named, with no dialog: a PDF file on the system's paper, or a printer by name on its
// own paper.
class PresetPrinter : public CoverPrinter {
public:
    // Keeps references only, so the request and the paper settings must outlive the printer. In
    // ReprintCover both live to its end.
    PresetPrinter(const CommandLine::CoverRequest& request, const PaperSettings& paper)
        : request_(request), paper_(paper) {}
    // A PDF path wins over a printer name. No dialog is shown, and the choice always succeeds.
    // That the printer exists was checked in ReprintCover before this is reached.
    bool Choose(QPrinter& printer, QWidget*) override {
        if (!request_.pdf.empty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QPath(request_.pdf));
            printer.setPageSize(CCreateCovers::PageSize(SystemPaper(paper_)));
        } else {
            const QPrinterInfo info = QPrinterInfo::printerInfo(Qs(request_.printer));
            printer.setPrinterName(info.printerName());
            printer.setPageSize(info.defaultPageSize());
        }
        return true;
    }

private:
    const CommandLine::CoverRequest& request_;
    const PaperSettings& paper_;
};

bool ProcessIsGone(pid_t pid) {
    // Signal 0 only tests whether the process exists. ESRCH means it does not. A process of
    // another user gives EPERM and counts as alive, and a pid of 0 or less is never gone.
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// An "orvanel-XXXXXX" folder as reprints before the process id was in the name left it: montages and their
// listing, nothing else.
bool OnlyMontages(const fs::path& folder) {
    // The only names that such a folder may hold.
    static const std::set<std::string> made = {"Cover Files", "LOG", "ORV.INI"};
    std::error_code error;
    bool any = false;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        if (!made.count(it->path().filename().string()))
            return false;
        any = true;
    }
    // An empty folder, or one that could not be read to its end, is kept.
    return any && !error;
}

} // namespace

void RemoveLeftoverCoverFolders() {
    const fs::path temporary = RawPath(QDir::tempPath());
    // For example, "orvanel-cover-4242-a1B2c3" yields the process id 4242. Names of the older form
    // are matched whole, so a current name never matches `older`.
    static const std::regex current("orvanel-cover-([0-9]+)-[A-Za-z0-9]{6}");
    static const std::regex older("orvanel-[A-Za-z0-9]{6}");
    std::error_code error;
    for (auto it = fs::directory_iterator(temporary, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        struct stat info {};
        // lstat does not follow links, so a link to a folder is skipped. Only folders that this
        // user owns are considered.
        if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
            continue;
        std::smatch match;
        const bool left = std::regex_match(name, match, current)
                              ? ProcessIsGone(static_cast<pid_t>(std::stol(match[1].str())))
                              : std::regex_match(name, older) && OnlyMontages(it->path());
        if (left) {
            std::error_code ignored;
            // Failures are ignored, so a folder that cannot be removed stays for a later start.
            fs::remove_all(it->path(), ignored);
        }
    }
}

// The checks run in order, and each one ends before anything is printed: an unwritable PDF path
// (1), an unknown printer (1), then a missing photo folder (2).
int ReprintCover(const CommandLine::CoverRequest& request, const AppPaths& paths) {
    const auto usage = [](const std::string& problem) {
        std::fprintf(stderr, "orvanel: %s\nTry 'orvanel --help' for more.\n", problem.c_str());
        return 2;
    };
    if (!request.pdf.empty()) {
        const std::string problem = PdfTargetProblem(request.pdf);
        if (!problem.empty()) {
            std::fprintf(stderr, "orvanel: %s\n", problem.c_str());
            return 1;
        }
    }
    // When the printer is not found, the message names the printers there are, so the user can
    // correct the name.
    if (!request.printer.empty() && QPrinterInfo::printerInfo(Qs(request.printer)).isNull()) {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        std::fprintf(stderr, "orvanel: there is no printer called \"%s\"; %s\n", request.printer.c_str(),
                     names.isEmpty() ? "this computer has no printer set up"
                                     : ("the printers are: " + Utf8(names.join(QStringLiteral(", ")))).c_str());
        return 1;
    }
    const SettingsFile settings(paths.SettingsFile());
    const std::string filter = FileFilter::FromSetting(settings.FileFilter());

    // Montages made from a folder go into a temporary folder of this process's own, and go with it.
    std::unique_ptr<QTemporaryDir> scratch;
    // Without --photos, the real data folder and the montages of its last backup are used as they
    // are.
    AppPaths used = paths;
    if (request.photos) {
        const std::string& folder = *request.photos;
        std::error_code error;
        if (!fs::is_directory(folder, error))
            return usage("there is no folder " + folder + " for --photos");
        scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kScratchPrefix) +
                                                  QString::number(getpid()) + QStringLiteral("-XXXXXX"));
        if (!scratch->isValid()) {
            std::fprintf(stderr, "orvanel: cannot make a temporary folder in %s\n", RawPath(QDir::tempPath()).c_str());
            return 1;
        }
        // Montages and the listing go into the temporary folder. Settings were already read from
        // the real paths above.
        used = AppPaths(paths.ProgramFolder(), paths.ResourceFolder(), RawPath(scratch->path()));
        fs::create_directories(used.CoverFolder(), error);
        LogFolderFile listing(used.LogFolder(), "photos.txt"); // the records stay in memory
        FolderScan scan(filter);
        const std::vector<std::string> photos = scan.ScanFolder(folder, listing);
        TaskProgress progress;
        std::random_device seeds;
        // Both montages are built, the front one and the DVD one. A missing picture is not fatal:
        // the first failure is reported, the loop stops, and the insert is printed without it.
        for (const char* file : {CoverMontage::kFrontFile, CoverMontage::kDvdFile})
            if (!BuildCoverMontage(photos, used.CoverFolder() + "/" + file, seeds(), {}, progress)) {
                std::fprintf(stderr,
                             "orvanel: none of the photographs in %s could be opened; the insert has no "
                             "picture\n",
                             folder.c_str());
                break;
            }
    } else {
        // DVD, slim DVD and Blu-ray cases use the DVD montage. CD cases use the front one.
        const bool dvd = request.kind == CaseType::DvdCase || request.kind == CaseType::SlimDvdCase ||
                         request.kind == CaseType::BluRayCase;
        const std::string montage =
            paths.CoverFolder() + "/" + (dvd ? CoverMontage::kDvdFile : CoverMontage::kFrontFile);
        std::error_code error;
        if (!fs::is_regular_file(montage, error))
            std::fprintf(stderr,
                         "orvanel: there is no montage of a backup in %s, so the insert has no picture; give "
                         "--photos DIR for one\n",
                         paths.CoverFolder().c_str());
    }

    ConsoleMessages messages;
    NoDesktop launcher;
    NoFolders folders;
    const SystemClock clock;
    BackupRun run;
    // Built on `used`, so the cover step finds the temporary montages when --photos was given.
    WizardContext context{used, messages, launcher, folders, clock, run};
    const SystemPaperSettings paper;
    PresetPrinter printer(request, paper);
    CCreateCovers covers(context, printer, paper);
    // Prepare comes before Print, with the case kind and the title turned into a QString. A failed
    // print gives 1.
    covers.Prepare(request.kind, Qs(request.title));
    return covers.Print() ? 0 : 1;
}
