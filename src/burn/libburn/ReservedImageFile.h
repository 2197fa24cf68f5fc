#pragma once

#include <string>
#include <utility>

// An image file created for one write. It is removed again when dropped, unless the write succeeded and kept it.
class ReservedImageFile {
public:
    ReservedImageFile() = default;
    explicit ReservedImageFile(std::string path) : path_(std::move(path)) {}
    ~ReservedImageFile();
    ReservedImageFile(ReservedImageFile&& other) noexcept;
    ReservedImageFile& operator=(ReservedImageFile&& other) noexcept;

    const std::string& Path() const { return path_; }
    bool Empty() const { return path_.empty(); }
    void Keep() { kept_ = true; }

private:
    void Remove();

    std::string path_;
    bool kept_ = false;
};
