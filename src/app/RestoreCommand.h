#pragma once

#include "app/CommandLine.h"
#include "base/AppPaths.h"

#include <string>
#include <string_view>

// Getting photographs back without the wizard; both need no display.
//
// orvanel --restore SOURCE [SOURCE...] [--to DIR | --only-missing PHOTOFOLDER]: every SOURCE is a disc image file, a
// folder (a mounted disc) or a drive. The catalogue the discs carry (the fullest of their copies; the data folder's
// when none carries one) says what each photograph was called on the computer; every photograph of the discs given
// is restored (SetRestore and DiscRestorer's rules: nothing is overwritten, a different file gets the disc's copy
// beside it as "name (from disc 2).jpg"), the discs taken in the order given. A SOURCE that is not a disc of the
// backup of the first is named and left out. Discs no catalogue knows are restored by what they hold. Prints a line
// for each photograph not restored, with its disc and why, and a summary. Returns 0 when every photograph was
// restored or was there already, 1 otherwise.
int RestoreDiscs(const CommandLine::RestoreRequest& request, const AppPaths& paths, const std::string& home);

// orvanel --find TEXT: the photographs of the data folder's catalogue whose disc path matches TEXT (CatalogueSearch,
// with FoldedForSearch), a line each: its path on the computer, its backup, its disc and label, size and time. Returns
// 0 when one matched, 1 otherwise.
int FindPhotos(const CommandLine::FindRequest& request, const AppPaths& paths);

