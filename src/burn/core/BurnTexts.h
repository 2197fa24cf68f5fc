/*
 * Holds the burn step's user-facing texts as inline constexpr strings in one namespace, so each
 * translation unit that includes the header shares one definition. Many texts carry bracketed
 * tokens that the code showing them must replace with values; CheckReport, for instance, fills
 * [DISC], [DISC_LOWER], [PROBLEM], [ERROR], [DONE] and [TOTAL] with ReplaceAll. Texts for a real
 * drive and for the disc-image drive sit side by side: the image ones name a folder or file where
 * the drive ones ask for a disc to be inserted.
 */
#pragma once

// The burn step's own texts.
namespace BurnTexts {

// [X] stays a token here, so whoever shows the title has to replace it.
inline constexpr const char* kTitle = "Step [X].\n\nYou are now ready to create your backup.";
inline constexpr const char* kInstruction =
    "You are now ready to create your disc. If you haven't already done so, insert your empty disc into your cd or "
    "dvd drive.\n\nClick the 'Create Disc Now' button when you are ready to create your disc.";
inline constexpr const char* kCreateDisc = "Create Disc Now";
inline constexpr const char* kWhatIsHappening = "What is happening?";
// A replacement must match each token spelling exactly: the CD token is singular and the DVD token
// plural.
inline constexpr const char* kRequirement = "You will need [CDREQUIREMENT] or [DVDREQUIREMENTS].";

inline constexpr const char* kNoDisc =
    "There is no disc in the drive. Please insert a disc and try again.\n\nClick 'OK' to close this message.";
inline constexpr const char* kCannotUse =
    "The disc in your cd/dvd drive can not be used. This may be because the disc already has something on it.\n\n"
    "Please insert a new disc and click 'Create Disc Now' to try again.\n\nClick 'OK' to close this message.";
// This is a yes/no question, unlike the OK-only messages around it. It is the one text here that
// asks before existing contents are destroyed.
inline constexpr const char* kAskErase =
    "The disc in your cd/dvd drive already has something on it.\n\nWould you like to erase the existing contents of "
    "the disc?\n\nWarning! All existing contents will be lost.";
inline constexpr const char* kFindNewDisc =
    "Please find a new disc and click 'Create Disc Now' to try again.\n\nClick 'OK' to close this message.";
// The erase outcome texts pair with kErasing: kErased on success and kEraseFailed on failure.
inline constexpr const char* kErased = "The disc has been erased.  Click 'OK' to backup your files onto the disc.";
// [APPLICATION_URL] must be filled before showing. The text points the user to an error listed
// below it, so the failure's own text has to be shown alongside.
inline constexpr const char* kEraseFailed =
    "An error has occurred - unable to erase the disc.\n\nPlease insert a new disc and click 'Create Disc Now' to "
    "try again.\n\nPlease see the error message below for details for the error. If you require assistance please "
    "contact us via our website at [APPLICATION_URL].";
// kWriting, kErasing and kFinalizing go with the activity display's progress bar, which the texts
// call the blue bar.
inline constexpr const char* kWriting = "Your disc is being created. Please wait for the blue bar below to reach 100%.";
inline constexpr const char* kErasing =
    "Your disc is being erased. This may take a minute or more. Please wait for the blue bar to reach 100%.\nOnce "
    "the disc has been erased your the new files will be created on it.";
inline constexpr const char* kFinalizing =
    "Please wait while the disc is 'finalized' to ensure that your files can be read by other computers. This "
    "should take less than a minute (depending on the speed of your cd/dvd writer).";
// While the drive is opened and its disc read, and while it ejects a disc: a drive can take seconds to spin up.
inline constexpr const char* kOpeningDrive = "Please wait while Orvanel looks at the disc in your drive...";
inline constexpr const char* kEjecting = "Please wait while your drive ejects the disc...";
// kCompiling and kThumbnails describe waits before any byte is written. kThumbnails only applies
// when a photo index is made.
inline constexpr const char* kCompiling = "Please wait while a list of your digital photographs is being compiled "
                                          "before copying the files onto the disc.";
inline constexpr const char* kThumbnails =
    "Please wait while your photo index and thumbnail images are created. This can take some time. If you would "
    "prefer a quicker backup next time, you can choose not to include a photo index.";
// This text repeats kRequirement's tokens, so both need the same replacements. [CURRENTDISC] is
// the disc about to be made.
inline constexpr const char* kFirstDisc =
    "You will need [CDREQUIREMENT] or [DVDREQUIREMENTS].\n\nPlease insert a disc into the drive (if you haven't "
    "already done so) and click 'OK' to create disc [CURRENTDISC] of your [BACKUP].";
// After disc 1 of a three-disc set, [PREVIOUSDISC]=1, [CURRENTDISC]=2 and [DISCS]=3 read "Disc 1
// of 3 ... create disc 2 of 3".
inline constexpr const char* kNextDisc =
    "Disc [PREVIOUSDISC] of [DISCS] of your [BACKUP] was created successfully and is recorded. Please insert a new "
    "disc into the drive and click 'OK' to create disc [CURRENTDISC] of [DISCS].\n\nClick 'Stop after this disc' to "
    "finish the backup another time: Orvanel will offer to when it next starts.";
// The first disc of a showing that finishes a backup begun before.
inline constexpr const char* kGoOnDisc =
    "Your [BACKUP] goes on with disc [CURRENTDISC] of [DISCS]. Please insert a disc into the drive (if you haven't "
    "already done so) and click 'OK' to create it.";
// This is the disc-image counterpart of kGoOnDisc: there is nothing to insert, so it only asks for
// 'OK'.
inline constexpr const char* kGoOnImage =
    "Your [BACKUP] goes on with disc image [CURRENTDISC] of [DISCS]. Click 'OK' to write it.";
// While a disc that passed its check joins the catalogue and the backup history.
inline constexpr const char* kRecording = "Please wait while Orvanel records the disc in its backup catalogue...";
// The text ends with a colon, so the reasons the disc was not recorded are expected to follow it.
inline constexpr const char* kNotRecorded =
    "[DISC] was written and checked, but Orvanel could not record it as it should:";
// Closing the window while a disc is written.
inline constexpr const char* kStopWriting =
    "Disc [CURRENTDISC] is being written. If you stop now, it will not count and will have to be made again.\n\n"
    "Stop writing it?";
// kLargestFile, which starts with two newlines, can be appended to name the offending photograph
// and its size.
inline constexpr const char* kTooLarge =
    "Unable to create the backup because one of your files will not fit on the disc you have inserted.  Please "
    "insert a disc with a larger capacity or remove the file from your backup folder.";

// The largest photograph, after kTooLarge.
inline constexpr const char* kLargestFile = "\n\nThe largest of your photographs is [FILE] ([SIZE]).";

// With the disc-image drive there is no disc to insert: the step and its prompts speak of images.
inline constexpr const char* kImageInstruction =
    "You are now ready to create your backup. Without a disc writer, Orvanel writes each disc as a disc image file "
    "into the folder [IMAGE_FOLDER]; any disc burning program can write it onto a disc later.\n\nClick the "
    "'Create Disc Now' button when you are ready to create your backup.";
// kImageRequirement and kImageTooLarge stand in for kRequirement and kTooLarge when discs are
// written as image files. kImageTooLarge also names the capacity setting and the settings file, so
// the user can raise the limit.
inline constexpr const char* kImageRequirement = "You will need [IMAGEREQUIREMENT].";
inline constexpr const char* kImageTooLarge =
    "Unable to create the backup because the photograph [FILE] ([SIZE]) is larger than a disc image can hold "
    "([CAPACITY] bytes, as [SETTING] in the settings file [SETTINGS_FILE] sets it). Please set a larger size there, "
    "or remove the file from your backup folder.";
// kFirstImage, kNextImage and kLastImageOfSet use the same disc numbering tokens as the drive
// texts, plus [IMAGE_FILE] and [IMAGE_FOLDER].
inline constexpr const char* kFirstImage =
    "You will need [IMAGEREQUIREMENT].\n\nOrvanel will write one disc image for each disc. Click 'OK' to write disc "
    "image [CURRENTDISC] of your [BACKUP].";
inline constexpr const char* kNextImage =
    "Disc image [PREVIOUSDISC] of [DISCS] of your [BACKUP] was written to [IMAGE_FILE] and is recorded.\n\nClick "
    "'OK' to write disc image [CURRENTDISC] of [DISCS], or 'Stop after this disc' to finish the backup another time.";
// kLastImage covers a backup that fits in one image. kLastImageOfSet ends a set of several images.
inline constexpr const char* kLastImage = "Your [BACKUP] was written to the disc image [IMAGE_FILE].";
inline constexpr const char* kLastImageOfSet =
    "Disc image [PREVIOUSDISC] of [DISCS] of your [BACKUP] was written to [IMAGE_FILE]. Your backup is complete: it "
    "is in [DISCS] disc images in [IMAGE_FOLDER].";

// A disc whose photographs could none of them be put on it is not written.
inline constexpr const char* kNothingReadable =
    "None of the photographs of [DISC_LOWER] could be read, so nothing was written and nothing is backed up. Has "
    "the folder they are in been moved, or the disk it is on been disconnected?\n\nClick 'Details' to see which "
    "files could not be read.";
// Told once the disc is written and checked: only then are its photographs safely on it.
inline constexpr const char* kIndexIncomplete =
    "The photo index of [DISC_LOWER] is incomplete; your photographs are all on the disc all the same.";

// Reading each disc back after it was written.
inline constexpr const char* kChecking = "Checking the disc: [DONE] of [TOTAL] photographs";
// Both texts start with a space so they can follow another sentence directly. "in it" fits a
// single image and "in them" a set.
inline constexpr const char* kImagesChecked = " Every file in it was read back and matches its checksum.";
inline constexpr const char* kImageSetChecked = " Every file in them was read back and matches its checksum.";
// [PROBLEM] comes from CheckReport::Problem, and [DISC]/[DISC_LOWER] are the disc's name with its
// first letter as given and lowered.
inline constexpr const char* kCheckFailed =
    "[DISC] did not pass its check after writing: [PROBLEM]. Its photographs are not backed up yet.\n\nPlease "
    "insert a new disc and click 'Create Disc Now' to make [DISC_LOWER] again. Click 'Details' to see which files "
    "were affected.";
// [ERROR] is the check's own error text, or the layer's text for the result code when the check
// has none.
inline constexpr const char* kCheckUnreadable =
    "[DISC] could not be read back after writing, so Orvanel cannot tell whether your photographs are safely on "
    "it. They are not counted as backed up yet.\n\nPlease insert a new disc and click 'Create Disc Now' to make "
    "[DISC_LOWER] again.\n\nError Details:\n[ERROR]";
inline constexpr const char* kCheckStopped =
    "The check of [DISC_LOWER] was stopped, so its photographs are not counted as backed up yet. Click 'Create Disc "
    "Now' to make [DISC_LOWER] again.";

} // namespace BurnTexts
