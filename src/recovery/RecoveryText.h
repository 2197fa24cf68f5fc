#pragma once

#include "disclayout/DiscLayout.h"
#include "recovery/RecoveryLayout.h"

#include <cstddef>
#include <string>

// RECOVERY.TXT, the file at the root of every disc with recovery data: in plain words what the recovery data is and
// how to repair a disc with it, and the figures of its layout. The file system holds it before the image is laid
// out, so its size may not depend on the figures: they are written in columns of a fixed width, and every text
// has kBytes.
namespace RecoveryText {

inline constexpr const char* kFileName = DiscLayout::kRecoveryText;

// The text for `layout`.
std::string For(const RecoveryLayout& layout);
// The size of every text.
std::size_t Bytes();

} // namespace RecoveryText
