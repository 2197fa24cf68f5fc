/*
 * Wraps each drive-selection operation in a Runner call that clears the shared error log, runs the
 * layer calls off the GUI thread, and then shows the logged lines on the caller's thread through
 * ReportErrors. Check feeds every failed result into errors_, which is the state the layer work
 * and the reporting share. Probe throws those lines away and reports only the restart case.
 * NewProject stops at its first failing call, so options are never read or set on a project that
 * was not made.
 */
#include "burn/core/DriveSelection.h"

#include "base/SettingsFile.h"
#include "base/TextReplace.h"
#include "base/Vendor.h"

// Delegates to the CallLog, which appends one "error: ..." line per failure and leaves the log
// untouched on success.
bool DriveSelection::Check(const RecordingResult& result, int success) {
    return errors_(result, success);
}

void DriveSelection::NewProject(const std::string& label) {
    if (!Check(recorder_.CreateProject(RecordingLibrary::kDataProject)))
        return;
    ProjectOptions options;
    if (!Check(recorder_.GetOptions(options)))
        return;
    options.label = label;
    Check(recorder_.SetOptions(options));
}

// Clearing first means ReportErrors shows only this operation's failures, not lines left from an
// earlier one.
void DriveSelection::RunLayerWork(const Runner& run, const std::function<void()>& work) {
    errors_.lines.clear();
    run(work);
}

void DriveSelection::ReportErrors() {
    for (const auto& error : errors_.lines)
        messages_.Show(error, MessageService::kCaption, MessageService::Icon::Stop, MessageService::Buttons::Ok);
    errors_.lines.clear();
}

void DriveSelection::Probe(const Runner& run) {
    bool restart = false;
    RunLayerWork(run, [&] {
        if (recorder_.Initialize() != RecordingLibrary::kInitialized)
            return; // the welcome's Next reports it
        std::vector<DeviceEntry> devices;
        if (recorder_.GetDevices(devices) != RecordingLibrary::kOk || devices.empty())
            return;
        // Stops at the first drive that accepts selection; restart is set only when the list was
        // non-empty and every SetDevice failed, e.g. two drives that both answer kDriveNotOpened.
        for (const auto& device : devices)
            if (recorder_.SetDevice(device.address) == RecordingLibrary::kOk)
                return;
        restart = true;
    });
    errors_.lines.clear(); // the probe reports nothing but the restart
    if (restart)
        messages_.Show(kRestart, kRestartCaption, MessageService::Icon::Information, MessageService::Buttons::Ok);
}

bool DriveSelection::StartLibrary(const Runner& run) {
    std::vector<DeviceEntry> devices;
    RunLayerWork(run, [&] {
        // Later calls still run when Initialize fails, and each further failure is logged too, so
        // the user may see several messages in call order.
        Check(recorder_.Initialize(), RecordingLibrary::kInitialized);
        NewProject("ORVANEL");
        Check(recorder_.GetDevices(devices));
    });
    ReportErrors();
    // An empty list, whether GetDevices failed or found nothing, ends in the stop message.
    if (!devices.empty())
        return true;
    messages_.Stop(ReplaceAll(kNoWriter, "[APPLICATION_URL]", kApplicationUrl));
    return false;
}

std::vector<DeviceEntry> DriveSelection::ListWriters(const Runner& run) {
    std::vector<DeviceEntry> devices;
    RunLayerWork(run, [&] {
        NewProject("ORVANEL");
        Check(recorder_.GetDevices(devices));
        // Breaking on the first successful selection leaves that drive chosen in the layer; each
        // drive that failed before it adds an error line, which ReportErrors then shows.
        for (const auto& device : devices)
            if (Check(recorder_.SetDevice(device.address)))
                break;
    });
    ReportErrors();
    return devices;
}

bool DriveSelection::SaveChoice(const std::string& settingsFile, const std::string& address) {
    return SettingsFile(settingsFile).SetLastUsedBurner(address);
}
