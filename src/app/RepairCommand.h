#pragma once

#include "app/CommandLine.h"

// Repairs a damaged disc from its recovery data without the wizard (orvanel --repair SOURCE OUT.iso): SOURCE is a
// disc image file or an optical drive ("/dev/sr0", read through libburn, blocks that cannot be read tried again a
// few times). Reads every sector once, rebuilds those that cannot be read or are wrong, and writes the whole image
// into OUT.iso (first as OUT.iso.part; never over a file that is there). Prints what it read, repaired and lost,
// then checks the repaired image file by file as --check does and prints each file that is not good. Progress goes
// to standard error when that is a terminal. Needs no display.
//
// Returns the exit code: 0 when the repaired image is whole and every file matches its checksum; 1 otherwise (the
// image is written all the same when the disc carries recovery data: it holds every file that could be saved), and
// when SOURCE carries no recovery data or cannot be read, or OUT.iso cannot be written.
int RepairDisc(const CommandLine::RepairRequest& request);
