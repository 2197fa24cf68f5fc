/*
 * Every method holds the mutex, so the producer thread's Note and the writer's First and Clear
 * never race.
 */
#include "burn/libburn/image/SourceFileReport.h"

void SourceFileReport::Note(Problem problem, const std::string& path, const std::string& reason) {
    std::lock_guard lock(mutex_);
    if (first_.problem == Problem::kNone)
        first_ = {problem, path, reason};
}

SourceFileReport::Entry SourceFileReport::First() const {
    std::lock_guard lock(mutex_);
    return first_;
}

void SourceFileReport::Clear() {
    std::lock_guard lock(mutex_);
    first_ = Entry{};
}
