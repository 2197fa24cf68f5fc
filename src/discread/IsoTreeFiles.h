#pragma once

#include <functional>
#include <string>

struct Iso_Dir;
struct Iso_File;

// Calls `visit` with every file below `dir` (folders and their folders, in the order libisofs lists them) and its
// path: `prefix` then the names from `dir` down, "/" between them. Stops when `visit` answers false. False when
// stopped, or when a folder could not be listed (out of memory).
bool ForEachIsoFile(Iso_Dir* dir, const std::string& prefix,
                    const std::function<bool(const std::string& path, Iso_File* file)>& visit);
