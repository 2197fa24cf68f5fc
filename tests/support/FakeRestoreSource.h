#pragma once

#include "base/Sha256.h"
#include "restore/core/RestoreSource.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// A disc in memory for restore tests: files with their bytes, some of them with unreadable ranges (read as
// zeros), and a disc that can go away after a number of bytes. Hands bytes to the sink in small blocks, checking
// the stop token between blocks, as the disc reader does.
class FakeRestoreSource : public Restore::RestoreSource {
public:
    struct File {
        std::string bytes;
        std::int64_t modified = 0;
        std::vector<Restore::ByteRange> unreadable;
        // What the disc's checksum list says of it: the SHA-256 of `bytes` when not set, "" for no line.
        std::optional<std::string> listed;
    };

    explicit FakeRestoreSource(std::string label = "") : label_(std::move(label)) {}

    FakeRestoreSource& Add(const std::string& path, const std::string& bytes, std::int64_t modified = 0) {
        files_[path] = File{bytes, modified, {}, std::nullopt};
        return *this;
    }
    File& At(const std::string& path) { return files_.at(path); }
    // The disc goes away once this many bytes (counted over every read) have been handed out.
    void GoAwayAfter(std::uint64_t bytes) { goAwayAfter_ = bytes; }
    // `stop` is asked to stop once this many bytes (counted over every read) have been handed out.
    void StopAfter(std::uint64_t bytes, std::stop_source stop) { stopAfter_ = bytes; stop_ = std::move(stop); }
    // The disc is back in its drive.
    void PutBack() { goAwayAfter_ = UINT64_MAX; handed_ = 0; gone_ = false; }
    // The blocks the bytes are handed out in.
    void SetBlock(std::size_t block) { block_ = block; }
    // The paths read so far, in order.
    const std::vector<std::string>& Reads() const { return reads_; }

    std::string Label() const override { return label_; }
    std::vector<Restore::DiscFile> Files() override {
        std::vector<Restore::DiscFile> files;
        for (const auto& [path, file] : files_) {
            Sha256 sha;
            sha.Update(file.bytes.data(), file.bytes.size());
            files.push_back({path, file.bytes.size(), file.listed ? *file.listed : sha.HexDigest(), file.modified});
        }
        return files;
    }
    Restore::ReadResult Read(const std::string& path, Restore::FileSink& sink, std::stop_token stop) override {
        using Outcome = Restore::ReadResult::Outcome;
        reads_.push_back(path);
        if (gone_)
            return {Outcome::DiscGone, {}, ""};
        const auto found = files_.find(path);
        if (found == files_.end())
            return {Outcome::Missing, {}, ""};
        std::string bytes = found->second.bytes;
        for (const Restore::ByteRange& range : found->second.unreadable)
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(range.offset), range.length, '\0');
        for (std::size_t at = 0; at < bytes.size(); at += block_) {
            if (stop.stop_requested())
                return {Outcome::Stopped, {}, ""};
            const std::size_t count = std::min(block_, bytes.size() - at);
            if (handed_ + count > goAwayAfter_) {
                gone_ = true;
                return {Outcome::DiscGone, {}, ""};
            }
            handed_ += count;
            if (handed_ >= stopAfter_)
                stop_.request_stop();
            if (!sink.Write(bytes.data() + at, count))
                return {Outcome::Stopped, {}, ""};
        }
        if (!found->second.unreadable.empty())
            return {Outcome::Unreadable, found->second.unreadable, ""};
        return {Outcome::Whole, {}, ""};
    }

private:
    std::string label_;
    std::map<std::string, File> files_;
    std::uint64_t goAwayAfter_ = UINT64_MAX;
    std::uint64_t handed_ = 0;
    bool gone_ = false;
    std::uint64_t stopAfter_ = UINT64_MAX;
    std::stop_source stop_{std::nostopstate};
    std::size_t block_ = 4096;
    std::vector<std::string> reads_;
};
