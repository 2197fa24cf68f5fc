#pragma once

#include <QStringList>

#include <string>

// Prints a case insert again without the wizard:
//   orvanel --print-cover cd|slim-cd|dvd|slim-dvd --title TEXT [--photos DIR] (--pdf OUT.pdf | --printer NAME)
// The insert is drawn through the cover step's own print path, with a montage of DIR's photographs when given.
// Returns the process's exit code: 0 when printed, 1 when printing failed, 2 for bad arguments (with the usage on
// standard error). `programPath` is the executable's path, for the resources.
int ReprintCover(const QStringList& arguments, const std::string& programPath);

// Whether the command line asks for a reprint.
bool AsksForCoverReprint(const QStringList& arguments);
