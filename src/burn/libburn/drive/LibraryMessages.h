#pragma once

#include <string>

// What libburn and libisofs said since they were last asked. The reason given for a failure is the first complaint
// (SORRY or worse) of libisofs, which names the file it could not read, or else libburn's first one, or else
// libburn's summary of a failed write, which says less than the message before it. libisofs's note that the image
// was cancelled is no reason: it follows whatever made libburn give up.
class LibraryMessages {
public:
    // Takes every message both libraries have queued.
    void Read();
    // Takes libburn's only, leaving libisofs's (about the image being produced meanwhile) for the write.
    void ReadDrive();
    std::string Reason() const;
    // libisofs has complained (about a file it could not read, as a rule), or echoed libburn's giving up.
    bool HasImageComplaint() const { return !imageComplaint_.empty() || imageCancelled_; }
    // libburn could not write because the file system of an image file is full (or the file may grow no more).
    bool NoSpace() const { return noSpace_; }
    // libburn's write thread has said its last word.
    bool WriterEnded() const { return writerEnded_; }
    // libburn refused to start a drive operation because the drive's previous one had not let go yet. Reading
    // the answer clears it, so that a repeated start can be judged on its own.
    bool TakeRefusal();

    // Reads what is queued and gives its reason.
    static std::string Take();
    // Forgets what libburn said so far, so that a reason given later belongs to the operation at hand.
    static void DiscardDrive();
    // The same for libisofs; done before an image starts being produced, which may be long before it is written.
    static void DiscardImage();

private:
    std::string imageComplaint_;
    std::string driveComplaint_;
    std::string summary_;
    bool imageCancelled_ = false;
    bool noSpace_ = false;
    bool writerEnded_ = false;
    bool refused_ = false;
};
