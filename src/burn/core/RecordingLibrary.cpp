/*
 * Turns result codes into sentences for the user. ResultText maps each code of
 * RecordingLibrary::Result to a fixed sentence, and RecordingResult::Text joins that sentence with
 * the call's own detail. Because Text builds on ResultText, a code without a case still reads as
 * the default sentence.
 */
#include "burn/core/RecordingLibrary.h"

std::string RecordingResult::Text() const {
    std::string text = RecordingLibrary::ResultText(code);
    // Without a detail the fixed sentence is returned whole, full stop included.
    if (detail.empty())
        return text;
    // The trailing full stop is dropped before the colon: kNoDisc with detail "tray open" gives
    // "There is no disc in the drive: tray open".
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text + ": " + detail;
}

std::string RecordingLibrary::ResultText(int result) {
    switch (result) {
    // Success codes have sentences too, so Text returns a non-empty string even for kOk.
    case kOk:
        return "The operation succeeded.";
    case kInitialized:
        return "The recording library is ready.";
    case kNotInitialized:
        return "The recording library has not been started.";
    case kInitializeFailed:
        return "The disc recording libraries could not be started.";
    case kBusy:
        return "The drive is busy writing or erasing a disc.";
    case kNoProject:
        return "No disc project has been created.";
    case kUnsupportedProject:
        return "Only data disc projects can be made.";
    case kNoDevice:
        return "No writer drive has been chosen.";
    case kUnknownDevice:
        return "The chosen writer drive could not be found.";
    case kDriveNotOpened:
        return "The writer drive could not be opened. Another program may be using it.";
    case kSourceMissing:
        return "The file or folder to add could not be found or read.";
    case kBadDiscPath:
        return "The name or folder on the disc is not valid.";
    case kNameInUse:
        return "The disc already holds a file or folder of that name.";
    case kBadParameter:
        return "A value passed to the recording library is not valid.";
    case kSomeFilesLeftOut:
        return "Some files or folders could not be read and were left out.";
    case kImageFailed:
        return "The disc image could not be laid out.";
    case kImageTooLarge:
        return "The files do not fit on the disc in the drive.";
    case kNotErasable:
        return "The disc in the drive cannot be erased.";
    case kNoSpaceForImage:
        return "There is not enough space on the disk for the disc image.";
    case kImageFileFailed:
        return "The disc image file could not be created.";
    case kWriteNotStarted:
        return "The drive cannot write this disc.";
    case kMediumNotWritable:
        return "The disc in the drive cannot be written in its present state.";
    case kNotBurning:
        return "No disc is being written.";
    case kNoDisc:
        return "There is no disc in the drive.";
    case kVerifyCancelled:
        return "The check of the disc was cancelled.";
    case kDiscUnreadable:
        return "The disc could not be read back.";
    // A code outside the enum, e.g. 99, reads "Unknown recording error 99.", and that full stop is
    // again stripped when a detail follows.
    default:
        return "Unknown recording error " + std::to_string(result) + ".";
    }
}
