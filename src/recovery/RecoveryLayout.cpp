#include "recovery/RecoveryLayout.h"

#include <algorithm>

std::optional<std::uint64_t> RecoveryLayout::SectorOf(Symbol symbol) const {
    if (symbol.codeword >= layerSectors || symbol.layer >= dataLayers + parityLayers)
        return std::nullopt;
    if (symbol.layer < dataLayers) {
        const std::uint64_t sector = symbol.layer * layerSectors + symbol.codeword;
        if (sector >= ProtectedSectors())
            return std::nullopt;
        return sector;
    }
    const std::uint64_t parityLayer = symbol.layer - dataLayers;
    return ParitySector(parityLayer * layerSectors + (symbol.codeword + layerSectors - WrapCodeword()) % layerSectors);
}

std::optional<std::uint64_t> RecoveryLayout::ParityIndex(std::uint64_t sector) const {
    if (sector < ParityFirst() || sector >= ParityEnd())
        return std::nullopt;
    const std::uint64_t along = sector - ParityFirst();
    const std::uint64_t inLayer = along % (layerSectors + 1);
    if (inLayer == 0)
        return std::nullopt; // the layer's header copy
    return along / (layerSectors + 1) * layerSectors + inLayer - 1;
}

bool RecoveryLayout::IsHeaderSector(std::uint64_t sector) const {
    return sector == HeaderSector() || sector == LastHeaderSector() ||
           (sector >= ParityFirst() && sector < ParityEnd() && (sector - ParityFirst()) % (layerSectors + 1) == 0);
}

std::optional<RecoveryLayout::Symbol> RecoveryLayout::SymbolOf(std::uint64_t sector) const {
    if (layerSectors == 0)
        return std::nullopt;
    if (sector < ProtectedSectors())
        return Symbol{static_cast<unsigned>(sector / layerSectors), sector % layerSectors};
    if (const std::optional<std::uint64_t> index = ParityIndex(sector))
        return Symbol{dataLayers + static_cast<unsigned>(*index / layerSectors),
                      (WrapCodeword() + *index) % layerSectors};
    return std::nullopt;
}

bool RecoveryLayout::Valid() const {
    return dataSectors > 0 && dataLayers >= 1 && parityLayers >= 1 && dataLayers + parityLayers <= kMaxLayers &&
           layerSectors == (ProtectedSectors() + dataLayers - 1) / dataLayers;
}

std::optional<RecoveryLayout> RecoveryLayout::For(std::uint64_t dataSectors, unsigned percent,
                                                  std::uint64_t roomSectors) {
    if (dataSectors == 0 || percent == 0 || percent > kMaxPercent)
        return std::nullopt;
    RecoveryLayout base;
    base.dataSectors = dataSectors;
    base.percent = percent;
    const std::uint64_t protectedSectors = base.ProtectedSectors();
    const auto make = [&](unsigned k, unsigned m) {
        RecoveryLayout layout = base;
        layout.dataLayers = k;
        layout.parityLayers = m;
        layout.layerSectors = (protectedSectors + k - 1) / k;
        return layout;
    };
    // No more data layers than sectors: a layer of nothing but zeros protects nothing.
    const unsigned mostDataLayers = static_cast<unsigned>(std::min<std::uint64_t>(kMaxLayers - 1, protectedSectors));

    // The least share m / k that is no less than the percent; of equal shares the one of most layers, whose
    // codewords are the longest.
    std::optional<RecoveryLayout> best;
    for (unsigned k = mostDataLayers; k >= 1; --k) {
        const unsigned m = std::max(1u, (percent * k + 99) / 100);
        if (k + m > kMaxLayers)
            continue;
        if (!best || m * best->dataLayers < best->parityLayers * k)
            best = make(k, m);
    }
    if (!best || roomSectors <= best->TotalSectors())
        return best;

    // Room to spare: the greatest share that fits, at most kMaxPercent.
    for (unsigned k = mostDataLayers; k >= 1; --k) {
        const unsigned most = std::min(kMaxLayers - k, k * kMaxPercent / 100);
        for (unsigned m = most; m >= 1; --m) {
            // Shares only grow with m: below the best one found there is nothing to gain.
            if (m * best->dataLayers <= best->parityLayers * k)
                break;
            const RecoveryLayout layout = make(k, m);
            if (layout.TotalSectors() <= roomSectors) {
                best = layout;
                break;
            }
        }
    }
    return best;
}

std::uint64_t RecoveryLayout::DataRoom(std::uint64_t capacitySectors, unsigned percent) {
    if (percent == 0)
        return capacitySectors;
    const auto fits = [&](std::uint64_t sectors) {
        const std::optional<RecoveryLayout> layout = For(sectors, percent);
        return layout && layout->TotalSectors() <= capacitySectors;
    };
    // The total grows with the data but for the rounding of layers: search, then step back over any rounding.
    std::uint64_t low = 0;
    std::uint64_t high = capacitySectors;
    while (low < high) {
        const std::uint64_t middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    while (low > 0 && !fits(low))
        --low;
    return low;
}
