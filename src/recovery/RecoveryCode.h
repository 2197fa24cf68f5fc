#pragma once

#include <cstddef>
#include <map>
#include <vector>

// The Reed-Solomon code of the recovery data, through ISA-L: k data symbols and m parity symbols per codeword,
// bytes of GF(2^8) (polynomial 0x11D). Parity symbol j is the sum over the data symbols d of C[j][d] times d, with
// C[j][d] = 1 / ((k + j) XOR d): the Cauchy rows of ISA-L's gf_gen_cauchy1_matrix, so that any k of the k + m
// symbols give back the others. The same coefficients for every byte of a sector: a sector is 2048 codewords of
// bytes at once, and a run of sectors one long vector.
class RecoveryCode {
public:
    RecoveryCode(unsigned dataLayers, unsigned parityLayers);

    unsigned DataLayers() const { return k_; }
    unsigned ParityLayers() const { return m_; }

    // Adds data symbol `layer`'s `bytes` to the parity: `parity[j]` (m vectors of `bytes`) grows by C[j][layer]
    // times `data`. Parity that starts at zero and gets every data layer once is the codeword's parity.
    void Update(unsigned layer, const unsigned char* data, std::size_t bytes, unsigned char** parity) const;

    // How to rebuild lost symbols: from `sources` (k layers that are there), the `targets`.
    struct Decoder {
        std::vector<unsigned> sources;
        std::vector<unsigned> targets;
        std::vector<unsigned char> tables;
    };
    // The decoder that rebuilds `targets` (layers, data and parity) from `sources` (exactly k layers, none of
    // the targets); made once for each pair and kept. Null when `sources` are not k distinct layers.
    const Decoder* DecoderFor(const std::vector<unsigned>& sources, const std::vector<unsigned>& targets);
    // Rebuilds: `in` are the sources' vectors in the decoder's order, `out` the targets'.
    static void Decode(const Decoder& decoder, std::size_t bytes, unsigned char** in, unsigned char** out);

private:
    unsigned k_;
    unsigned m_;
    // The (k + m) x k generator: the identity, then the Cauchy rows.
    std::vector<unsigned char> matrix_;
    std::vector<unsigned char> encodeTables_;
    std::map<std::pair<std::vector<unsigned>, std::vector<unsigned>>, Decoder> decoders_;
};
