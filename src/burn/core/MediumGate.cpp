/*
 * Reads the drive's medium and decides what to do with it. MediumReading::Of gathers the medium
 * and, for a used disc, the drive's capabilities; Judge and Erasable classify that reading.
 * UsedDisc then ejects the disc, asks for another one, or starts an erase job whose failure is
 * handled in the job's ended callback and whose normal end arrives as EraseDone. eraseStarted_
 * carries an agreed erase from UsedDisc to TakeEraseStarted, and the paths that give the disc up
 * end in ready_.
 */
#include "burn/core/MediumGate.h"

#include "base/TextReplace.h"
#include "base/Vendor.h"
#include "burn/core/BurnTexts.h"

#include <memory>

namespace {

// A medium of a type Orvanel has no name for is taken by its size.
constexpr double kLargestCd = 1'000'000'000.0;
// A dual-layer DVD holds 8.5 GB, a single-layer Blu-ray disc 25 GB (with spare areas some 24 GB).
constexpr double kLargestDvd = 10'000'000'000.0;

} // namespace

MediumReading MediumReading::Of(RecordingLibrary& recorder) {
    MediumReading reading;
    reading.result = recorder.GetMediumInformation(reading.medium);
    // Capabilities are read only for a disc holding data, since only such a disc can need erasing;
    // a failed capability call becomes a details line and does not change result.
    if (reading.result == RecordingLibrary::kOk && reading.medium.holdsData) {
        CallLog log;
        log(recorder.GetDeviceCapabilities(reading.caps));
        reading.details = std::move(log.lines);
    }
    return reading;
}

MediumGate::Verdict MediumGate::Judge(const MediumReading& reading) {
    // Without a disc there is nothing to measure: the user is asked for one, rather than told that a photo will
    // not fit on it.
    if (reading.result == RecordingLibrary::kNoDisc || reading.medium.type.empty())
        return Verdict::NoDisc;
    return reading.medium.holdsData ? Verdict::Used : Verdict::Blank;
}

bool MediumGate::Erasable(const MediumReading& reading) {
    const std::string& type = reading.medium.type;
    // Each type needs its own flag: a CD-RW in a drive with only kEraseDvdPlusRw set is not
    // erasable.
    const std::uint32_t flags = reading.caps.flags;
    return (type == "CD-RW" && (flags & DeviceCaps::kEraseCdRw)) ||
           (type == "DVD+RW" && (flags & DeviceCaps::kEraseDvdPlusRw)) ||
           (type == "DVD-RW" && (flags & DeviceCaps::kEraseDvdMinusRw)) ||
           (type == "BD-RE" && (flags & DeviceCaps::kEraseBdRe));
}

MediumKind MediumGate::KindOf(const MediumInfo& medium) {
    const std::string& type = medium.type;
    if (type == "CD-R" || type == "CD-RW")
        return MediumKind::Cd;
    if (type == "DVD+R" || type == "DVD-R" || type == "DVD+RW" || type == "DVD-RW" || type == "DVD+R DL" ||
        type == "DVD-R DL")
        return MediumKind::Dvd;
    if (type == "BD-R" || type == "BD-RE" || type == "BD-R DL" || type == "BD-RE DL")
        return MediumKind::BluRay;
    // Named types are matched first, and an empty type is Unknown before size is looked at, so an
    // empty drive never counts as a CD.
    if (type.empty())
        return MediumKind::Unknown;
    // Unnamed types go by free bytes: 4.7e9 is above kLargestCd but not kLargestDvd, so Dvd; 25e9
    // gives BluRay; 700e6 gives Cd.
    if (medium.freeBytes > kLargestDvd)
        return MediumKind::BluRay;
    return medium.freeBytes > kLargestCd ? MediumKind::Dvd : MediumKind::Cd;
}

MediumGate::MediumGate(RecordingLibrary& recorder, MessageService& messages, BurnView& view, RecordingJobs& jobs,
                       std::function<void(const std::string&)> ready,
                       std::function<void(std::function<void()>)> eject)
    : recorder_(recorder), messages_(messages), view_(view), jobs_(jobs), ready_(std::move(ready)),
      eject_(std::move(eject)) {}

void MediumGate::UsedDisc(const MediumReading& reading, bool fromWrite) {
    for (const std::string& line : reading.details)
        view_.AddDetail(line);
    if (!Erasable(reading)) {
        view_.HideActivity();
        eject_([this] { ready_(BurnTexts::kCannotUse); });
        return;
    }
    // When the user declines and fromWrite is set, the refused disc stays in the drive; otherwise
    // it is ejected before the user is asked for another.
    if (!messages_.AskYesNo(BurnTexts::kAskErase, MessageService::Icon::Question)) {
        view_.HideActivity();
        if (fromWrite)
            ready_(BurnTexts::kFindNewDisc);
        else
            eject_([this] { ready_(BurnTexts::kFindNewDisc); });
        return;
    }
    view_.ShowActivity(BurnTexts::kErasing, true);
    view_.EnableCreateDisc(false);
    view_.EnableNext(false);
    view_.EnableBack(false);
    // Only an erase started outside a write sets eraseStarted_, which TakeEraseStarted later reads
    // and clears.
    if (!fromWrite)
        eraseStarted_ = true;
    // The result is shared between the job body that writes it and the ended handler that reads it
    // afterwards.
    auto result = std::make_shared<RecordingResult>();
    jobs_.Start({[this, result](std::stop_token, TaskProgress&) { *result = recorder_.Erase(true); }, {},
                 [this, result](const JobEnd& end) {
                     // A job that failed to run is turned into kNotErasable carrying the job's
                     // error, so the failure path below handles it like a refused erase.
                     if (end.outcome == JobEnd::Outcome::Failed)
                         *result = RecordingResult(RecordingLibrary::kNotErasable, end.error);
                     if (*result == RecordingLibrary::kOk)
                         return; // the erase-done event goes on
                     view_.AddDetail("error: " + result->Text());
                     // No erase runs, so no event will come: say so and let the user try again.
                     eraseStarted_ = false;
                     view_.HideActivity();
                     ready_("The disc could not be erased: " + result->Text());
                 }});
}

bool MediumGate::EraseDone(const std::string& error) {
    view_.HideActivity();
    // A non-empty error text means failure; ready_ gets an empty message because the dialog has
    // already told the user.
    if (!error.empty()) {
        messages_.Show(ReplaceAll(BurnTexts::kEraseFailed, "[APPLICATION_URL]", kApplicationUrl) +
                           "\n\nError Details:\n" + error,
                       MessageService::kCaption, MessageService::Icon::Stop, MessageService::Buttons::Ok);
        ready_("");
        view_.AddDetail(error);
        view_.AddDetail("Erase Done With Errors");
        return false;
    }
    // On success only Create Disc is enabled again here; Next and Back stay as UsedDisc left them.
    view_.EnableCreateDisc(true);
    messages_.Inform(BurnTexts::kErased);
    return true;
}

bool MediumGate::TakeEraseStarted() {
    // Read and clear in one call, so each agreed erase is reported only once.
    const bool started = eraseStarted_;
    eraseStarted_ = false;
    return started;
}
