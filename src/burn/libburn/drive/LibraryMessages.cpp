#include "burn/libburn/drive/LibraryMessages.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <libburn/libburn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

// libburn's last word from a write thread, just before the thread lets go of its drive.
constexpr int kWriteThreadEnded = 0x00020178;
// libburn's summary after any failed write.
constexpr int kBurnRunFailed = 0x0002010b;
// libburn refusing to start a write, an erase or a scan while a thread of an earlier operation is still listed.
constexpr int kOperationStillGoing = 0x00020102;

// libisofs queues its messages under the low half of its error codes.
bool SameIsoCode(int queued, unsigned int error) {
    return (static_cast<unsigned int>(queued) & 0xFFFFu) == (error & 0xFFFFu);
}

char* Text(const char* text) {
    return const_cast<char*>(text);
}

bool Complaint(const char* severity) {
    static const char* const kSeverities[] = {"SORRY", "MISHAP", "FAILURE", "FATAL", "ABORT"};
    return std::any_of(std::begin(kSeverities), std::end(kSeverities),
                       [&](const char* known) { return std::strcmp(severity, known) == 0; });
}

} // namespace

void LibraryMessages::Read() {
    ReadDrive();
    char text[ISO_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0;
    int imageId = 0;
    while (iso_obtain_msgs(Text("SORRY"), &code, &imageId, text, severity) == 1) {
        std::string message = text;
        // The write stops at such a file; nothing is filled in.
        const std::string filling = " Filling with 0s.";
        if (message.size() > filling.size() &&
            message.compare(message.size() - filling.size(), filling.size(), filling) == 0)
            message.erase(message.size() - filling.size());
        // The producer's echo of a write that libburn gave up: libburn's own message says why.
        if (SameIsoCode(code, ISO_IMAGE_WRITE_CANCELED) || SameIsoCode(code, ISO_CANCELED)) {
            imageCancelled_ = true;
            continue;
        }
        if (imageComplaint_.empty())
            imageComplaint_ = message;
    }
}

void LibraryMessages::ReadDrive() {
    char text[BURN_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0;
    int osErrno = 0;
    while (burn::burn_msgs_obtain(Text("ALL"), &code, text, &osErrno, severity) == 1) {
        if (code == kWriteThreadEnded)
            writerEnded_ = true;
        if (code == kOperationStillGoing) {
            refused_ = true;
            continue;
        }
        if (!Complaint(severity))
            continue;
        if (osErrno == ENOSPC || osErrno == EFBIG || osErrno == EDQUOT)
            noSpace_ = true;
        std::string message = text;
        if (osErrno != 0 && message.find(std::strerror(osErrno)) == std::string::npos)
            message += std::string(" (") + std::strerror(osErrno) + ")";
        std::string& slot = code == kBurnRunFailed ? summary_ : driveComplaint_;
        if (slot.empty())
            slot = message;
    }
}

std::string LibraryMessages::Reason() const {
    return !imageComplaint_.empty() ? imageComplaint_ : !driveComplaint_.empty() ? driveComplaint_ : summary_;
}

bool LibraryMessages::TakeRefusal() {
    const bool refused = refused_;
    refused_ = false;
    return refused;
}

std::string LibraryMessages::Take() {
    LibraryMessages messages;
    messages.Read();
    return messages.Reason();
}

void LibraryMessages::DiscardDrive() {
    char text[BURN_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0;
    int osErrno = 0;
    burn::burn_msgs_obtain(Text("NEVER"), &code, text, &osErrno, severity);
}

void LibraryMessages::DiscardImage() {
    char text[ISO_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0;
    int imageId = 0;
    iso_obtain_msgs(Text("NEVER"), &code, &imageId, text, severity);
}
