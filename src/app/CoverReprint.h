#pragma once

#include "app/CommandLine.h"
#include "base/AppPaths.h"

#include <string>

// Prints a case insert again without the wizard (orvanel --print-cover ...), through the cover step's own print
// path. The insert shows a montage of the request's photographs when it names a folder, and otherwise the montages
// of the last backup in the data folder of `paths`; a folder of photographs is listed with that data folder's
// extension filter. Nothing is written into the data folder: montages made here go into a temporary folder of
// this process's own, removed at the end (and, should the process be killed, at the next start: see
// RemoveLeftoverCoverFolders). A PDF path that cannot be written is told before anything is printed. What goes
// wrong is told on standard error, in plain words. Returns the process's exit code: 0 when printed, 1 when
// printing failed, 2 when the photo folder does not exist (with the usage). Needs a QApplication.
int ReprintCover(const CommandLine::CoverRequest& request, const AppPaths& paths);

// Removes the temporary folders that reprints killed before their end left behind in the system's temporary
// folder: those whose process is gone (and the older "orvanel-XXXXXX" folders that held nothing but montages).
void RemoveLeftoverCoverFolders();
