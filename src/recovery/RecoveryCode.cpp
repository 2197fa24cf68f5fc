#include "recovery/RecoveryCode.h"

#include <isa-l/erasure_code.h>

#include <algorithm>

namespace {

// Decoders kept at most; a disc's damage gives few patterns, but a badly damaged one may give many.
constexpr std::size_t kKeptDecoders = 4096;

} // namespace

RecoveryCode::RecoveryCode(unsigned dataLayers, unsigned parityLayers)
    : k_(dataLayers), m_(parityLayers), matrix_(static_cast<std::size_t>(k_ + m_) * k_), encodeTables_(32u * k_ * m_) {
    gf_gen_cauchy1_matrix(matrix_.data(), static_cast<int>(k_ + m_), static_cast<int>(k_));
    ec_init_tables(static_cast<int>(k_), static_cast<int>(m_), matrix_.data() + static_cast<std::size_t>(k_) * k_,
                   encodeTables_.data());
}

void RecoveryCode::Update(unsigned layer, const unsigned char* data, std::size_t bytes, unsigned char** parity) const {
    ec_encode_data_update(static_cast<int>(bytes), static_cast<int>(k_), static_cast<int>(m_), static_cast<int>(layer),
                          const_cast<unsigned char*>(encodeTables_.data()), const_cast<unsigned char*>(data), parity);
}

const RecoveryCode::Decoder* RecoveryCode::DecoderFor(const std::vector<unsigned>& sources,
                                                      const std::vector<unsigned>& targets) {
    auto key = std::make_pair(sources, targets);
    if (const auto found = decoders_.find(key); found != decoders_.end())
        return &found->second;
    if (sources.size() != k_)
        return nullptr;
    std::vector<unsigned> sorted = sources;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() || sorted.back() >= k_ + m_)
        return nullptr;

    // The generator's rows of the sources, inverted, give the data from the sources; a target's row times that
    // inverse gives the target from the sources.
    std::vector<unsigned char> rows(static_cast<std::size_t>(k_) * k_);
    for (unsigned r = 0; r < k_; ++r)
        std::copy_n(matrix_.begin() + static_cast<std::ptrdiff_t>(sources[r] * k_), k_,
                    rows.begin() + static_cast<std::ptrdiff_t>(r * k_));
    std::vector<unsigned char> inverse(rows.size());
    if (gf_invert_matrix(rows.data(), inverse.data(), static_cast<int>(k_)) != 0)
        return nullptr;
    std::vector<unsigned char> coefficients(targets.size() * k_);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const unsigned char* row = matrix_.data() + static_cast<std::size_t>(targets[t]) * k_;
        for (unsigned c = 0; c < k_; ++c) {
            unsigned char sum = 0;
            for (unsigned j = 0; j < k_; ++j)
                sum ^= gf_mul(row[j], inverse[static_cast<std::size_t>(j) * k_ + c]);
            coefficients[t * k_ + c] = sum;
        }
    }
    if (decoders_.size() >= kKeptDecoders)
        decoders_.clear();
    Decoder& decoder = decoders_[std::move(key)];
    decoder.sources = sources;
    decoder.targets = targets;
    decoder.tables.resize(32u * k_ * targets.size());
    ec_init_tables(static_cast<int>(k_), static_cast<int>(targets.size()), coefficients.data(), decoder.tables.data());
    return &decoder;
}

void RecoveryCode::Decode(const Decoder& decoder, std::size_t bytes, unsigned char** in, unsigned char** out) {
    ec_encode_data(static_cast<int>(bytes), static_cast<int>(decoder.sources.size()),
                   static_cast<int>(decoder.targets.size()), const_cast<unsigned char*>(decoder.tables.data()), in,
                   out);
}
