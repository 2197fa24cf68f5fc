#pragma once

#include "base/AppPaths.h"
#include "covers/core/CaseType.h"

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// What the command line asks for:
//   orvanel [--data-dir DIR]                                   runs the wizard
//   orvanel --print-cover KIND --title TEXT [--photos DIR] (--pdf FILE | --printer NAME) [--data-dir DIR]
//                                                              prints a case insert again, without the wizard
//   orvanel --check SOURCE [--report FILE]                     checks a disc (image, folder or drive)
//   orvanel --repair SOURCE OUT.iso                            repairs a disc from its recovery data
//   orvanel --restore SOURCE [SOURCE...] [--to DIR | --only-missing PHOTOFOLDER] [--data-dir DIR]
//                                                              restores the photographs of discs
//   orvanel --find TEXT [--data-dir DIR]                       searches the catalogue
//   orvanel --help | --version                                 prints and ends
//
// It is read before Qt is started, from the program's own copy of the arguments, by one table of options that also
// writes the help, so that --help needs no display and an option of Orvanel's never reaches Qt (whose X11 platform
// would take "--title TEXT" for itself). Qt gets the program's name and Qt's own options (-platform NAME, -display
// DISPLAY, -style STYLE, -reverse, ...), nothing else; anything else is refused with a short usage.
class CommandLine {
public:
    enum class Action {
        Wizard,     // run the wizard
        PrintCover, // print a case insert again: Cover()
        Check,      // check a disc: Check()
        Repair,     // repair a disc from its recovery data: RepairRequested()
        Restore,    // restore the photographs of discs: RestoreRequested()
        Find,       // search the catalogue: FindRequested()
        Show,       // print Output() on standard output and end with 0 (--help, --version)
        Refuse,     // print Output() on standard error and end with ExitCode() (2)
    };

    // What --print-cover asks for.
    struct CoverRequest {
        CaseType kind = CaseType::CdCase;
        std::string title;                 // UTF-8
        std::optional<std::string> photos; // the folder for the montage (raw bytes); none: the data folder's montages
        std::string pdf;                   // the PDF file to write (raw bytes), or
        std::string printer;               // the printer's name
    };

    // What --check asks for.
    struct CheckRequest {
        std::string source; // a disc image, a folder or a drive (raw bytes)
        std::string report; // the text file to write the report into too; empty: none
    };

    // What --repair asks for.
    struct RepairRequest {
        std::string source; // a disc image or a drive (raw bytes)
        std::string image;  // the repaired image to write (raw bytes)
    };

    // What --restore asks for.
    struct RestoreRequest {
        std::vector<std::string> sources; // disc images, folders or drives, in the order given (raw bytes)
        std::string target;               // --to DIR or --only-missing PHOTOFOLDER; empty: the default folder
        bool onlyMissing = false;         // the target is the photo folder (--only-missing)
    };

    // What --find asks for.
    struct FindRequest {
        std::string text; // UTF-8
    };

    // Reads `arguments`, the program's name first; bytes as the system gives them.
    static CommandLine Parse(std::vector<std::string> arguments);
    static CommandLine Parse(int argc, const char* const* argv);
    static CommandLine Parse(const QStringList& arguments);

    Action What() const { return action_; }
    bool RunWizard() const { return action_ == Action::Wizard; }
    int ExitCode() const { return action_ == Action::Refuse ? 2 : 0; }
    bool IsError() const { return action_ == Action::Refuse; }
    // The help, the version, or the problem and the short usage.
    const std::string& Output() const { return output_; }
    // The absolute data folder asked for; empty when none was.
    const std::string& DataFolder() const { return dataFolder_; }
    const CoverRequest& Cover() const { return cover_; }
    const CheckRequest& Check() const { return check_; }
    const RepairRequest& RepairRequested() const { return repair_; }
    const RestoreRequest& RestoreRequested() const { return restore_; }
    const FindRequest& FindRequested() const { return find_; }
    // Whether a Qt platform was asked for (-platform).
    bool AsksForPlatform() const { return asksForPlatform_; }

    // The folders for the executable at `executablePath`, with the data folder asked for, if any.
    AppPaths Paths(const std::string& executablePath) const;

    // The arguments to start Qt with: the program's name and Qt's own options. The QApplication keeps both, so
    // they belong to this object, which must outlive it.
    char** QtArgv();
    int& QtArgc() { return qtArgc_; }
    const std::vector<std::string>& QtArguments() const { return qtArguments_; }

    // The help that --help prints: the usage and every option.
    static std::string HelpText();

private:
    Action action_ = Action::Wizard;
    std::string output_;
    std::string dataFolder_;
    CoverRequest cover_;
    CheckRequest check_;
    RepairRequest repair_;
    RestoreRequest restore_;
    FindRequest find_;
    bool asksForPlatform_ = false;
    std::vector<std::string> qtArguments_;
    std::vector<char*> qtPointers_;
    int qtArgc_ = 0;
};
