/*
 * Guards the digest map with one mutex, so lookups can run while the worker thread records.
 */
#include "burn/libburn/image/DigestBook.h"

void DigestBook::Record(const Key& key, std::string digest) {
    std::lock_guard lock(mutex_);
    digests_[key] = std::move(digest);
}

std::optional<std::string> DigestBook::Find(const Key& key) const {
    std::lock_guard lock(mutex_);
    const auto found = digests_.find(key);
    if (found == digests_.end())
        return std::nullopt;
    return found->second;
}

void DigestBook::Clear() {
    // Drained first, so pieces handed over earlier cannot record into the map after it is cleared.
    worker_.Drain();
    std::lock_guard lock(mutex_);
    digests_.clear();
}
