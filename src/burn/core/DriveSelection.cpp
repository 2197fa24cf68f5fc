#include "burn/core/DriveSelection.h"

#include "base/SettingsFile.h"
#include "base/TextReplace.h"
#include "base/Vendor.h"

bool DriveSelection::Check(int result, int success) {
    if (result == success)
        return true;
    messages_.Show("error: " + recorder_.GetText(result), MessageService::kCaption, MessageService::Icon::Stop,
                   MessageService::Buttons::Ok);
    return false;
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

void DriveSelection::Probe() {
    if (recorder_.Initialize() != RecordingLibrary::kInitialized)
        return; // the welcome's Next reports it
    std::vector<DeviceEntry> devices;
    if (recorder_.GetDevices(devices) != RecordingLibrary::kOk || devices.empty())
        return;
    for (const auto& device : devices)
        if (recorder_.SetDevice(device.address) == RecordingLibrary::kOk)
            return;
    messages_.Show(kRestart, kRestartCaption, MessageService::Icon::Information, MessageService::Buttons::Ok);
}

bool DriveSelection::StartLibrary() {
    Check(recorder_.Initialize(), RecordingLibrary::kInitialized);
    NewProject("ORVANEL");
    std::vector<DeviceEntry> devices;
    Check(recorder_.GetDevices(devices));
    if (!devices.empty())
        return true;
    messages_.Stop(ReplaceAll(kNoWriter, "[APPLICATION_URL]", kApplicationUrl));
    return false;
}

std::vector<DeviceEntry> DriveSelection::ListWriters() {
    NewProject("ORVANEL");
    std::vector<DeviceEntry> devices;
    Check(recorder_.GetDevices(devices));
    for (const auto& device : devices)
        if (Check(recorder_.SetDevice(device.address)))
            break;
    return devices;
}

bool DriveSelection::SaveChoice(const std::string& settingsFile, const std::string& address) {
    return SettingsFile(settingsFile).SetLastUsedBurner(address);
}
