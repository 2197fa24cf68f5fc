#pragma once

#include "base/MessageService.h"
#include "burn/core/BurnView.h"
#include "burn/core/MediumKind.h"
#include "burn/core/RecordingJobs.h"
#include "burn/core/RecordingLibrary.h"

#include <functional>
#include <string>
#include <vector>

// The medium in the drive as one reading found it: what GetMediumInformation answered and, for a disc that holds
// data, what the drive can erase.
struct MediumReading {
    RecordingResult result;
    MediumInfo medium;
    DeviceCaps caps;
    // The lines the reading has for the details list.
    std::vector<std::string> details;

    // Reads the medium of the chosen drive. It reaches the drive: off the GUI thread only.
    static MediumReading Of(RecordingLibrary& recorder);
};

// Whether the disc in the drive can take the disc in the making, and what happens when it cannot: with no disc the
// user is asked for one; a used disc is erased when the drive can erase it and the user agrees, and otherwise
// ejected, the user being asked for another disc.
class MediumGate {
public:
    enum class Verdict { NoDisc, Blank, Used };
    static Verdict Judge(const MediumReading& reading);
    // Whether the drive can erase the used disc it holds.
    static bool Erasable(const MediumReading& reading);
    // The kind a set is planned for: by the medium's type, or by its size for a type Orvanel has no name for (a
    // DVD-RAM, a BD-R in random recording mode); Unknown without a disc.
    static MediumKind KindOf(const MediumInfo& medium);

    // `ready(message)` ends the gate's part: the step is ready for another try and shows `message` when it is not
    // empty. `eject(then)` ejects the disc off the GUI thread and then runs `then`.
    MediumGate(RecordingLibrary& recorder, MessageService& messages, BurnView& view, RecordingJobs& jobs,
               std::function<void(const std::string& message)> ready,
               std::function<void(std::function<void()> then)> eject);

    // A used disc: asks to erase it when the drive can (the erase then runs, and its end comes as EraseDone),
    // otherwise ejects it and asks for another. `fromWrite`: the write refused the disc, which then stays in.
    void UsedDisc(const MediumReading& reading, bool fromWrite);
    // The erase has ended: says how; true when the disc is blank now and the disc in the making goes on.
    bool EraseDone(const std::string& error);
    // Whether an erase for the disc in the making was agreed to since the last call (its insert prompt was shown
    // already); clears it.
    bool TakeEraseStarted();

private:
    RecordingLibrary& recorder_;
    MessageService& messages_;
    BurnView& view_;
    RecordingJobs& jobs_;
    std::function<void(const std::string&)> ready_;
    std::function<void(std::function<void()>)> eject_;
    bool eraseStarted_ = false;
};
