#pragma once

#include "discread/DiscFileCheck.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class DiscBlockSource;

// The check of a disc that repairs what it can: the disc is read once (DiscFileCheck); when a file is damaged or
// missing, or the file system cannot be read at all, and the disc carries recovery data, the disc is repaired from
// it into a temporary image in `scratchFolder` (removed again) and that is checked instead. The files that are good
// only there are marked `repaired`, the repair's own lines are the report's `recovery`, and the bytes that could
// not be read are those of the disc as it is. A disc without recovery data keeps its first report.
//
// `blocks` is the disc's size in sectors where known (an image file's). `progress` and `stopped` as DiscFileCheck
// takes them (the repair is a second pass over the disc).
DiscFileReport CheckRepairing(DiscBlockSource& disc, std::optional<std::uint64_t> blocks,
                              const std::string& scratchFolder, RetryPolicy policy,
                              DiscFileCheck::Progress progress = {}, std::function<bool()> stopped = {});

// A temporary file for a repaired image in `folder` (the system's temporary folder when it is "" or cannot take
// one), made empty so that no other file has its name; "" when none could be made.
std::string RepairImageName(const std::string& folder);
