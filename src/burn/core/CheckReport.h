#pragma once

#include "burn/core/RecordingLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

// What the read-back check of a written disc found, in the words the burn step tells it: the progress line, the
// lines for the details list, and the message of a disc that does not count.
class CheckReport {
public:
    // How the check ended for the set.
    enum class Verdict { Passed, Stopped, Unreadable, Mismatched };

    // `result` is VerifyDisc's answer (kVerifyCancelled when the check was stopped); `disc` names the disc as the
    // user knows it ("Disc 2", "Disc image 2").
    CheckReport(int result, DiscCheck check, std::string disc);

    Verdict Outcome() const { return verdict_; }
    // The lines for the details list, the last one saying how the check ended.
    std::vector<std::string> Details() const;
    // The message for a disc that does not count; "" for one that passed.
    std::string Message() const;

    // "Checking the disc: 1,234 of 2,000 photographs".
    static std::string CheckingText(std::int64_t done, std::int64_t total);

private:
    // What was wrong with a disc whose files did not all match: "1 of its 3 photographs does not match the
    // original", ...
    std::string Problem() const;

    int result_;
    DiscCheck check_;
    std::string disc_;
    Verdict verdict_;
};
