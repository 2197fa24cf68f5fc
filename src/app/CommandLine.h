#pragma once

#include "base/AppPaths.h"

#include <QString>
#include <QStringList>

#include <string>

// What the wizard's command line asks for:
//   orvanel [--data-dir DIR]   runs the wizard; with DIR, everything Orvanel writes goes into DIR
//   orvanel --help | --version prints and ends
// (--print-cover is handled before this, by ReprintCover.)
class CommandLine {
public:
    // Parses `arguments` (the program's name first).
    static CommandLine Parse(const QStringList& arguments);

    // Whether the wizard is to run; when not, print Output() (on standard error when IsError()) and end with
    // ExitCode().
    bool RunWizard() const { return run_; }
    int ExitCode() const { return exitCode_; }
    bool IsError() const { return exitCode_ != 0; }
    const QString& Output() const { return output_; }
    // The absolute data folder asked for; empty when none was.
    const QString& DataFolder() const { return dataFolder_; }

    // The folders for the executable at `executablePath`, with the data folder asked for, if any.
    AppPaths Paths(const std::string& executablePath) const;

private:
    bool run_ = true;
    int exitCode_ = 0;
    QString output_;
    QString dataFolder_;
};
