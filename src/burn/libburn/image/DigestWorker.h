#pragma once

#include "base/Sha256.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A thread that takes the SHA-256 digests of the files going into an image, so that hashing runs beside the image
// producer rather than in its way. Pieces are hashed in the order they are handed over; a piece that ends a file
// hands the file's digest on. Holds at most a few MiB of pieces: handing over waits while it is full.
class DigestWorker {
public:
    struct Piece {
        std::shared_ptr<Sha256> digest;
        std::vector<char> bytes;
        // Set on a file's last piece: receives the file's digest.
        std::function<void(std::string)> done;
    };

    DigestWorker();
    ~DigestWorker();
    DigestWorker(const DigestWorker&) = delete;
    DigestWorker& operator=(const DigestWorker&) = delete;

    void Hand(Piece piece);
    // Waits until every piece handed over so far has been hashed.
    void Drain();

private:
    void Work();

    static constexpr std::size_t kMaxWaitingBytes = 32u << 20;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> waiting_;
    std::size_t waitingBytes_ = 0;
    bool busy_ = false;
    bool closing_ = false;
    std::thread thread_;
};
