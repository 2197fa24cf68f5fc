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

    // The data layers missing from the sources (E) are as many as the parity layers among them (Q): with the data
    // that is there, Q's parity gives M * E = Q + C[Q, data there] * (data there), M = C[Q, E], so E follows from
    // M's inverse, a matrix of at most m x m rather than the generator's k x k.
    std::vector<unsigned> missing;
    std::vector<std::size_t> paritySources;
    for (unsigned d = 0; d < k_; ++d)
        if (std::find(sources.begin(), sources.end(), d) == sources.end())
            missing.push_back(d);
    for (std::size_t s = 0; s < sources.size(); ++s)
        if (sources[s] >= k_)
            paritySources.push_back(s);
    const std::size_t e = missing.size();
    const auto generator = [&](unsigned row, unsigned column) { return matrix_[std::size_t(row) * k_ + column]; };
    std::vector<unsigned char> inverse(e * e);
    if (e > 0) {
        std::vector<unsigned char> m(e * e);
        for (std::size_t j = 0; j < e; ++j)
            for (std::size_t i = 0; i < e; ++i)
                m[j * e + i] = generator(sources[paritySources[j]], missing[i]);
        if (gf_invert_matrix(m.data(), inverse.data(), static_cast<int>(e)) != 0)
            return nullptr;
    }
    // Each missing data layer from the sources: over a parity source Q_j, inverse[i][j]; over a data source x,
    // the sum over j of inverse[i][j] * C[Q_j][x].
    std::vector<unsigned char> fromSources(e * k_, 0);
    for (std::size_t i = 0; i < e; ++i)
        for (std::size_t s = 0; s < k_; ++s) {
            unsigned char sum = 0;
            for (std::size_t j = 0; j < e; ++j) {
                const unsigned char factor = inverse[i * e + j];
                if (sources[s] >= k_)
                    sum ^= paritySources[j] == s ? factor : 0;
                else
                    sum ^= gf_mul(factor, generator(sources[paritySources[j]], sources[s]));
            }
            fromSources[i * k_ + s] = sum;
        }
    // A target's generator row over the data, with the missing data in terms of the sources.
    std::vector<unsigned char> coefficients(targets.size() * k_, 0);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        unsigned char* row = coefficients.data() + t * k_;
        const auto data = std::find(missing.begin(), missing.end(), targets[t]);
        if (data != missing.end()) {
            std::copy_n(fromSources.begin() + static_cast<std::ptrdiff_t>((data - missing.begin()) * k_), k_, row);
            continue;
        }
        if (targets[t] < k_)
            return nullptr; // a data layer that is among the sources
        for (std::size_t s = 0; s < k_; ++s) {
            unsigned char sum = sources[s] < k_ ? generator(targets[t], sources[s]) : 0;
            for (std::size_t i = 0; i < e; ++i)
                sum ^= gf_mul(generator(targets[t], missing[i]), fromSources[i * k_ + s]);
            row[s] = sum;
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
