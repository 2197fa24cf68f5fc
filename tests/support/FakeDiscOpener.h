#pragma once

#include "discread/DiscFileCheck.h"
#include "restore/core/DiscSet.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

// Opens the discs it was given by name (or, when `anyDisc` is set, any name as that disc), and answers a check with
// the report it was given (or, without one, reads until it is stopped).
class FakeOpener : public Restore::DiscOpener {
public:
    std::map<std::string, Restore::RestoreSource*> discs;
    Restore::RestoreSource* anyDisc = nullptr;
    std::map<std::string, DiscFileReport> reports;
    std::atomic<bool> checking{false};

    std::unique_ptr<Restore::OpenedDisc> Open(const std::string& given, std::string& error) override {
        struct Opened : Restore::OpenedDisc {
            Restore::RestoreSource* source;
            explicit Opened(Restore::RestoreSource* s) : source(s) {}
            Restore::RestoreSource& Source() override { return *source; }
        };
        const auto found = discs.find(given);
        if (found != discs.end())
            return std::make_unique<Opened>(found->second);
        if (anyDisc)
            return std::make_unique<Opened>(anyDisc);
        error = "There is no disc image, folder or drive " + given + ".";
        return nullptr;
    }
    DiscFileReport Check(const std::string& given, DiscFileCheck::Progress progress,
                         std::function<bool()> stopped) override {
        const auto found = reports.find(given);
        if (found != reports.end())
            return found->second;
        checking = true;
        if (progress)
            progress(1 << 20, 100 << 20);
        while (!stopped())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        DiscFileReport report;
        report.source = "the disc image " + given;
        report.error = "The check of " + given + " was stopped before it ended.";
        return report;
    }
};

