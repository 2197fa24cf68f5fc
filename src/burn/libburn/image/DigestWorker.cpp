/*
 * Feeds pieces through one queue to a single thread that hashes them outside the lock; one
 * condition variable wakes Hand, Drain and the thread on every change.
 */
#include "burn/libburn/image/DigestWorker.h"

DigestWorker::DigestWorker() : thread_([this] { Work(); }) {}

DigestWorker::~DigestWorker() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void DigestWorker::Hand(Piece piece) {
    std::unique_lock lock(mutex_);
    // A piece larger than the limit still goes in once nothing else waits.
    changed_.wait(lock, [&] { return waitingBytes_ == 0 || waitingBytes_ + piece.bytes.size() <= kMaxWaitingBytes; });
    waitingBytes_ += piece.bytes.size();
    waiting_.push_back(std::move(piece));
    changed_.notify_all();
}

void DigestWorker::Drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && !busy_; });
}

void DigestWorker::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
        // The queue is only empty here when closing, so the destructor joins only after every
        // queued piece is hashed.
        if (waiting_.empty())
            return; // closing, and nothing left
        Piece piece = std::move(waiting_.front());
        waiting_.pop_front();
        // Keeps Drain waiting while a piece already taken off the queue is still being hashed.
        busy_ = true;
        lock.unlock();
        piece.digest->Update(piece.bytes.data(), piece.bytes.size());
        if (piece.done)
            piece.done(piece.digest->HexDigest());
        // The size is kept and the piece emptied before relocking, so waitingBytes_ drops only
        // once the piece's buffer is freed.
        const std::size_t size = piece.bytes.size();
        piece = Piece{};
        lock.lock();
        waitingBytes_ -= size;
        busy_ = false;
        changed_.notify_all();
    }
}
