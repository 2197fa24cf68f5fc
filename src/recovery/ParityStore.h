#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Room for the parity while it is computed: zeroed memory, or, beyond a budget, a temporary file mapped into
// memory, which the system pages in and out as it needs instead of holding it all in memory. The file has no name
// (it is gone once the store goes, whatever ends the program).
class ParityStore {
public:
    ParityStore() = default;
    ~ParityStore();
    ParityStore(const ParityStore&) = delete;
    ParityStore& operator=(const ParityStore&) = delete;

    // Makes `bytes` of zeros: in memory up to `memoryBudget`, beyond it in a file in `tempFolder` ("": the
    // system's temporary folder, TMPDIR or /tmp). False with the
    // reason in plain words in `error`.
    bool Open(std::uint64_t bytes, std::uint64_t memoryBudget, const std::string& tempFolder, std::string& error);

    unsigned char* Data() const { return data_; }
    std::uint64_t Bytes() const { return bytes_; }
    // Whether the parity went into a temporary file.
    bool InFile() const { return fd_ >= 0; }

private:
    unsigned char* data_ = nullptr;
    std::uint64_t bytes_ = 0;
    int fd_ = -1;
};
