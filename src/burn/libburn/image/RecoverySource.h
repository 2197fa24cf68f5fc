#pragma once

#include "recovery/RecoveryEncoder.h"
#include "recovery/RecoveryLayout.h"

#include <string>

struct burn_source;

// The byte stream of an image with its recovery data: libisofs's image passed on as it comes, each sector handed to
// the recovery encoder on its way, and after the image's last sector the recovery data, so that a drive and the
// disc-image drive alike write the whole of it in one pass. Its size is known from the start (the layout's).
namespace RecoverySource {

// A new stream (one reference, the caller's) over `image`, whose reference it takes over: `image` must be the
// layout's file system, sector for sector.
burn_source* Make(burn_source* image, const RecoveryLayout& layout, RecoveryEncoder::Options options);
// Why the recovery data could not be made, in plain words; "" when nothing went wrong (yet).
std::string Error(burn_source* source);
// Lets go of an image that no recovery data was made for after all: ends its producer, drops the reference.
void Release(burn_source* image);

} // namespace RecoverySource
