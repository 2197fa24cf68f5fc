#pragma once

#include <cstddef>
#include <random>
#include <string>

// `size` bytes of noise, the same for the same seed: photo contents that no two files share by chance.
inline std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}
