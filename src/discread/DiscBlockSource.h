#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where a disc is read from, in blocks of 2048 bytes: an image file, or the medium in a drive.
class DiscBlockSource {
public:
    static constexpr std::size_t kBlockBytes = 2048;

    virtual ~DiscBlockSource() = default;

    // Reads `count` blocks from block `first` on into `buffer` (count * kBlockBytes bytes). Returns how many blocks
    // from `first` on were read: `count`, or fewer when the next one could not be read (the reason in plain words
    // in `error`).
    virtual std::uint32_t Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) = 0;
    // What the source is, for messages, starting with a small letter: "the disc image /home/ann/x.iso", "the disc
    // in /dev/sr0".
    virtual std::string Name() const = 0;
    // Whether the disc is still there: false once the image file was deleted or the drive holds no medium any
    // more. Asked when a read falls short, and by readers that must notice a disc taken away between reads.
    virtual bool Present() const { return true; }
    // Name() with a capital letter, to start a sentence.
    std::string CapitalName() const {
        std::string name = Name();
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
            name[0] = static_cast<char>(name[0] - 'a' + 'A');
        return name;
    }
};
