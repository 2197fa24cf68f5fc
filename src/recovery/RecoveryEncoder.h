#pragma once

#include "recovery/ParityStore.h"
#include "recovery/RecoveryCode.h"
#include "recovery/RecoveryLayout.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Computes a disc's recovery data as its file system streams past on its way to the drive or the image file: the
// code is linear, so each sector adds its share to the parity (RecoveryCode::Update) the moment it goes by, and no
// sector is read twice. The bytes handed in are copied and worked on a thread of the encoder's own, so that the
// write goes on meanwhile; only when that thread falls behind by several megabytes does Add wait for it.
//
// Once every sector of the file system was added, Finish completes the protected data (the first header copy and
// the CRC table) and the parity, and ReadTail gives the recovery data's sectors in disc order.
class RecoveryEncoder {
public:
    struct Options {
        // Parity beyond this many bytes goes into a temporary file (ParityStore).
        std::uint64_t memoryBudget = 256ull << 20;
        // Where that file goes; "" for the system's temporary folder.
        std::string tempFolder;
        // Data layers gathered before their share is added, in bytes at most: the parity of a few codewords then
        // gets the share of each of them while it is in the processor's cache, instead of going to and from memory
        // once per layer (every byte of data touches m bytes of parity, read and written): twice as fast here.
        std::uint64_t batchBytes = 32ull << 20;
    };

    RecoveryEncoder(const RecoveryLayout& layout, Options options);
    ~RecoveryEncoder();
    RecoveryEncoder(const RecoveryEncoder&) = delete;
    RecoveryEncoder& operator=(const RecoveryEncoder&) = delete;

    const RecoveryLayout& Layout() const { return layout_; }

    // The next `bytes` of the file system, in order, in pieces of any size. False once something failed (Error
    // says what), or after Cancel.
    bool Add(const unsigned char* data, std::size_t bytes);
    // After the whole file system: completes the recovery data. False when it could not be made, or the file
    // system added was not exactly the layout's.
    bool Finish();
    // `count` sectors of the recovery data from image sector `first` on (HeaderSector() <= first, first + count <=
    // TotalSectors()) into `out`. Only after Finish succeeded.
    void ReadTail(std::uint64_t first, std::uint64_t count, unsigned char* out) const;
    // Stops the work; Add and Finish fail from now on.
    void Cancel();

    // What went wrong, in plain words ("" when nothing did).
    std::string Error() const;
    // Whether the parity went into a temporary file.
    bool ParityInFile() const { return parity_.InFile(); }
    // The time the encoding thread was busy, in seconds.
    double BusySeconds() const;

private:
    struct Chunk {
        std::uint64_t first = 0; // sector
        std::size_t bytes = 0;
        std::vector<unsigned char> data;
    };

    bool Start();
    void Work();
    // Hands the chunk being filled to the thread and takes a free one; false when stopped.
    bool Hand();
    // Adds data sectors [first, first + count) of the protected data: their CRCs (file system sectors only) and
    // their share of the parity.
    void Encode(std::uint64_t first, std::uint64_t count, const unsigned char* data);
    // The same for the file system's sectors as they come, gathered by whole data layers first (the batch).
    void Gather(std::uint64_t first, std::uint64_t count, const unsigned char* data);
    void EncodeBatch();
    unsigned char* ParitySector(std::uint64_t sector) const;
    void Fail(const std::string& error);

    const RecoveryLayout layout_;
    const Options options_;
    RecoveryCode code_;
    ParityStore parity_;
    std::vector<std::uint32_t> crcs_;
    std::vector<unsigned char> firstHeader_;
    std::vector<unsigned char> crcTable_;
    std::vector<unsigned char> parityCrcTable_;
    std::vector<unsigned char> lastHeader_;
    // The data layers gathered, from batchFirstLayer_ on: batchSectors_ of batchLayers_ * L sectors.
    std::uint64_t batchLayers_ = 1;
    std::uint64_t batchFirstLayer_ = 0;
    std::uint64_t batchSectors_ = 0;
    std::vector<unsigned char> batch_;

    bool started_ = false;
    bool finished_ = false;
    std::uint64_t added_ = 0; // bytes
    std::unique_ptr<Chunk> filling_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Chunk>> full_;
    std::vector<std::unique_ptr<Chunk>> free_;
    bool ending_ = false;
    bool stopped_ = false;
    bool working_ = false;
    std::string error_;
    double busySeconds_ = 0;
    std::thread worker_;
};
