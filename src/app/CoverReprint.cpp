#include "app/CoverReprint.h"

#include "base/AppPaths.h"
#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"
#include "base/SystemClock.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FileRecord.h"
#include "catalogue/core/FolderScan.h"
#include "covers/core/CoverMontage.h"
#include "covers/ui/CCreateCovers.h"
#include "covers/ui/CoverPrinter.h"
#include "stepkit/UiText.h"
#include "stepkit/WizardContext.h"

#include <QCommandLineParser>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

namespace {

constexpr const char* kUsage =
    "usage: orvanel --print-cover cd|slim-cd|dvd|slim-dvd --title TEXT [--photos DIR] (--pdf OUT.pdf | --printer "
    "NAME)\n";

// Tells on standard error what a step would show in a box.
class ConsoleMessages : public MessageService {
public:
    Answer Show(const std::string& text, const std::string&, Icon, Buttons) override {
        std::fprintf(stderr, "orvanel: %s\n", text.c_str());
        return Answer::Ok;
    }
};

class NoDesktop : public DesktopLauncher {
public:
    bool OpenHelp() override { return false; }
    bool Open(const std::string&) override { return false; }
};

class NoFolders : public FolderBrowser {
public:
    bool Browse(const std::string&, const std::string&, std::string&) override { return false; }
};

// The printer the command line named: a PDF file or a printer by name, with no dialog.
class PresetPrinter : public CoverPrinter {
public:
    PresetPrinter(QString pdf, QString printer) : pdf_(std::move(pdf)), printer_(std::move(printer)) {}
    bool Choose(QPrinter& printer, QWidget*) override {
        if (!pdf_.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf_);
            printer.setPageSize(CCreateCovers::PageSize(SystemPaper(SystemPaperSettings())));
        } else {
            printer.setPrinterName(printer_);
        }
        return true;
    }

private:
    QString pdf_;
    QString printer_;
};

int Usage(const char* problem) {
    std::fprintf(stderr, "orvanel: %s\n%s", problem, kUsage);
    return 2;
}

} // namespace

bool AsksForCoverReprint(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--print-cover"));
}

int ReprintCover(const QStringList& arguments, const std::string& programPath) {
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("print-cover"), QStringLiteral("The kind of insert."), QStringLiteral("kind")});
    parser.addOption({QStringLiteral("title"), QStringLiteral("The title on the insert."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("photos"), QStringLiteral("Photographs for the montage."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("Write a PDF file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("printer"), QStringLiteral("Print on this printer."), QStringLiteral("name")});
    if (!parser.parse(arguments))
        return Usage(Utf8(parser.errorText()).c_str());
    if (!parser.positionalArguments().isEmpty())
        return Usage("unexpected arguments");

    static const std::map<QString, CaseType> kinds = {{QStringLiteral("cd"), CaseType::CdCase},
                                                      {QStringLiteral("slim-cd"), CaseType::SlimCdCase},
                                                      {QStringLiteral("dvd"), CaseType::DvdCase},
                                                      {QStringLiteral("slim-dvd"), CaseType::SlimDvdCase}};
    const auto kind = kinds.find(parser.value(QStringLiteral("print-cover")));
    if (kind == kinds.end())
        return Usage("--print-cover takes cd, slim-cd, dvd or slim-dvd");
    if (!parser.isSet(QStringLiteral("title")))
        return Usage("--title is missing");
    const QString pdf = parser.value(QStringLiteral("pdf"));
    const QString printerName = parser.value(QStringLiteral("printer"));
    if (pdf.isEmpty() == printerName.isEmpty())
        return Usage("give either --pdf or --printer");

    // Everything this run writes (montages, a settings file) stays in a folder of its own and goes with it.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "orvanel: cannot make a temporary folder\n");
        return 1;
    }
    const AppPaths installed = AppPaths::ForExecutable(programPath);
    const AppPaths paths(installed.ProgramFolder(), installed.ResourceFolder(), RawPath(scratch.path()));
    std::error_code ec;
    std::filesystem::create_directories(paths.CoverFolder(), ec);

    if (parser.isSet(QStringLiteral("photos"))) {
        const std::string folder = RawPath(parser.value(QStringLiteral("photos")));
        if (!std::filesystem::is_directory(folder, ec))
            return Usage(("no such folder: " + folder).c_str());
        LogFolderFile listing(paths.LogFolder(), "photos.txt");
        if (!listing.CreateFolderAndTruncate()) {
            std::fprintf(stderr, "orvanel: cannot write in %s\n", paths.DataFolder().c_str());
            return 1;
        }
        FolderScan scan(FileFilter::kDefault);
        scan.ScanFolder(folder, listing);
        if (!listing.Flush()) {
            std::fprintf(stderr, "orvanel: cannot write in %s\n", paths.DataFolder().c_str());
            return 1;
        }
        const std::string records = listing.ReadAll();
        std::vector<std::string> photos;
        for (const auto& photo : FileRecord::Paths(records))
            photos.emplace_back(photo);
        TaskProgress progress;
        std::random_device seeds;
        for (const char* file : {CoverMontage::kFrontFile, CoverMontage::kDvdFile})
            if (!BuildCoverMontage(photos, paths.CoverFolder() + "/" + file, seeds(), {}, progress))
                std::fprintf(stderr,
                             "orvanel: none of the photographs in %s could be opened; the insert has no "
                             "picture\n",
                             folder.c_str());
    }

    ConsoleMessages messages;
    NoDesktop launcher;
    NoFolders folders;
    const SystemClock clock;
    BackupRun run;
    WizardContext context{paths, messages, launcher, folders, clock, run};
    PresetPrinter printer(pdf, printerName);
    const SystemPaperSettings paper;
    CCreateCovers covers(context, printer, paper);
    covers.Prepare(kind->second, parser.value(QStringLiteral("title")));
    return covers.Print() ? 0 : 1;
}
