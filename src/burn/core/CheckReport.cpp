/*
 * Turns the result code and DiscCheck of a disc's read-back check into a verdict, then into words.
 * The constructor fixes the verdict once. Details() and Message() both switch on that verdict,
 * with Problem() giving the sentence for mismatched files. All texts come from BurnTexts, with
 * their tokens filled by ReplaceAll.
 */
#include "burn/core/CheckReport.h"

#include "base/GroupedNumber.h"
#include "base/TextReplace.h"
#include "burn/core/BurnTexts.h"

#include <cctype>

// The order of tests matters. A check passes only when the code is kOk and the check reports
// passed. kVerifyCancelled is tested before the generic failure, since it is not kOk and would
// otherwise count as Unreadable. Only a kOk whose check failed is Mismatched.
CheckReport::CheckReport(int result, DiscCheck check, std::string disc)
    : result_(result), check_(std::move(check)), disc_(std::move(disc)) {
    if (result_ == RecordingLibrary::kOk && check_.Passed())
        verdict_ = Verdict::Passed;
    else if (result_ == RecordingLibrary::kVerifyCancelled)
        verdict_ = Verdict::Stopped;
    else if (result_ != RecordingLibrary::kOk)
        verdict_ = Verdict::Unreadable;
    else
        verdict_ = Verdict::Mismatched;
}

std::string CheckReport::CheckingText(std::int64_t done, std::int64_t total) {
    // The counts are grouped, so 1234 of 2000 reads "Checking the disc: 1,234 of 2,000
    // photographs".
    return ReplaceAll(ReplaceAll(BurnTexts::kChecking, "[DONE]", Grouped(done)), "[TOTAL]", Grouped(total));
}

std::vector<std::string> CheckReport::Details() const {
    switch (verdict_) {
    case Verdict::Passed:
        // The sector sentence is added only when the recovery data was checked too.
        if (check_.recoveryChecked)
            return {"Check Done: " + std::to_string(check_.files) +
                    " files match their checksums, and every sector matches the CRCs of its recovery data"};
        return {"Check Done: " + std::to_string(check_.files) + " files match their checksums"};
    case Verdict::Stopped:
        return {"Check Stopped"};
    case Verdict::Unreadable:
        // The check's own error text is preferred; without one, the layer's text for the result
        // code is used.
        return {"error: " + (check_.error.empty() ? RecordingLibrary::ResultText(result_) : check_.error),
                "Check Done With Errors"};
    case Verdict::Mismatched:
        // Mismatched leaves the switch to build its longer list below.
        break;
    }
    std::vector<std::string> lines;
    // One line per mismatched file comes first, then any recovery-data problem. "Check Done With
    // Errors" is pushed last, so the last line always says how the check ended.
    for (const auto& mismatch : check_.mismatches)
        lines.push_back("does not match: " + mismatch.path + " (" + mismatch.reason + ")");
    if (!check_.recoveryProblem.empty())
        lines.push_back("recovery data: " + check_.recoveryProblem);
    lines.push_back("Check Done With Errors");
    return lines;
}

std::string CheckReport::Problem() const {
    // Only mismatches flagged as photographs are counted. For example, 1 of 3 gives "1 of its 3
    // photographs does not match the original", and 2 of 3 gives "2 of its 3 photographs do not
    // match the originals".
    std::int64_t photos = 0;
    for (const auto& mismatch : check_.mismatches)
        photos += mismatch.photograph ? 1 : 0;
    if (photos > 0)
        return std::to_string(photos) + " of its " + std::to_string(check_.photographs) + " photograph" +
               (check_.photographs == 1 ? "" : "s") + (photos == 1 ? " does" : " do") + " not match the original" +
               (photos == 1 ? "" : "s");
    // When only non-photograph files mismatched, they are counted against the checksum list
    // instead.
    if (!check_.mismatches.empty())
        return std::to_string(check_.mismatches.size()) + " of its files " +
               (check_.mismatches.size() == 1 ? "does" : "do") + " not match the checksum list";
    // With no mismatched file at all, a bad session checksum is reported before a recovery-data
    // fault.
    if (!check_.sessionMatches)
        return "the disc's own checksum does not match what was read";
    return "its recovery data, which would repair it should it be damaged later, is not right: " +
           check_.recoveryProblem;
}

std::string CheckReport::Message() const {
    // The first letter is lowered for use mid-sentence ("Disc 2" becomes "disc 2"). The unsigned
    // char cast keeps tolower defined for bytes above 127, and an empty name is left as it is.
    std::string lower = disc_;
    if (!lower.empty())
        lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    auto fill = [&](std::string text) {
        return ReplaceAll(ReplaceAll(std::move(text), "[DISC_LOWER]", lower), "[DISC]", disc_);
    };
    switch (verdict_) {
    case Verdict::Passed:
        return "";
    case Verdict::Stopped:
        return fill(BurnTexts::kCheckStopped);
    case Verdict::Unreadable:
        return ReplaceAll(fill(BurnTexts::kCheckUnreadable), "[ERROR]",
                          check_.error.empty() ? RecordingLibrary::ResultText(result_) : check_.error);
    case Verdict::Mismatched:
        break;
    }
    // Only Mismatched reaches this line.
    return ReplaceAll(fill(BurnTexts::kCheckFailed), "[PROBLEM]", Problem());
}
