#pragma once

#include "app/CommandLine.h"

// Checks a disc without the wizard (orvanel --check SOURCE [--report FILE]): SOURCE is a disc image file, a folder
// (a mounted disc, or a disc's files copied) or an optical drive ("/dev/sr0", read through libburn). Reads it once
// from its start to its end, blocks that cannot be read tried again a few times and then skipped, and prints a line
// on standard output for each file that is not good (its path on the disc and what is wrong) and a summary line;
// with --report, writes the same lines into FILE. Progress goes to standard error when that is a terminal. Needs
// no display.
//
// Returns the exit code: 0 when every file is good against the disc's checksum list (and its session MD5, where
// recorded); 1 otherwise, and also for a disc with no checksum list (its files can be read, but nothing says they
// are right), or when SOURCE cannot be read or the report cannot be written.
int CheckDisc(const CommandLine::CheckRequest& request);
