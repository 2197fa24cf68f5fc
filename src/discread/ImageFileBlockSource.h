#pragma once

#include "discread/DiscBlockSource.h"

#include <string>
#include <utility>

// The blocks of a disc image file.
class ImageFileBlockSource : public DiscBlockSource {
public:
    explicit ImageFileBlockSource(std::string path) : path_(std::move(path)) {}
    ~ImageFileBlockSource() override;
    ImageFileBlockSource(const ImageFileBlockSource&) = delete;
    ImageFileBlockSource& operator=(const ImageFileBlockSource&) = delete;

    // Opens the file for reading; false with the reason in `error`. Read opens it too when needed.
    bool Open(std::string& error);

    std::uint32_t Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) override;
    std::string Name() const override { return "the disc image " + path_; }
    // False once the file was deleted (or replaced by another) since it was opened.
    bool Present() const override;

private:
    std::string path_;
    int fd_ = -1;
};
