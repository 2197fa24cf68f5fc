#pragma once

#include "recovery/RecoveryEncoder.h"
#include "recovery/RecoveryLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

// A made-up file system of `sectors` sectors of noise (the same for the same seed).
inline std::vector<unsigned char> NoiseSectors(std::uint64_t sectors, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(sectors * RecoveryLayout::kSectorBytes);
    for (auto& byte : bytes)
        byte = static_cast<unsigned char>(random());
    return bytes;
}

// `data` with its recovery data, made by the encoder from pieces of odd sizes as a writer hands them over; `budget`
// sends the parity into a temporary file when it is smaller than the parity, and `batch` gathers that many bytes of
// data layers at most before adding them.
inline std::vector<unsigned char> Augmented(const std::vector<unsigned char>& data, const RecoveryLayout& layout,
                                            std::uint64_t budget = 256ull << 20, std::uint64_t batch = 32ull << 20) {
    RecoveryEncoder::Options options;
    options.memoryBudget = budget;
    options.batchBytes = batch;
    RecoveryEncoder encoder(layout, options);
    std::mt19937 random(7);
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t piece = std::min<std::size_t>(data.size() - at, 1 + random() % 300'000);
        EXPECT_TRUE(encoder.Add(data.data() + at, piece)) << encoder.Error();
        at += piece;
    }
    EXPECT_TRUE(encoder.Finish()) << encoder.Error();
    std::vector<unsigned char> image(data);
    image.resize(layout.TotalSectors() * RecoveryLayout::kSectorBytes);
    encoder.ReadTail(layout.HeaderSector(), layout.AddedSectors(), image.data() + data.size());
    return image;
}
