#pragma once

#include <cstdint>
#include <string>

// A number with its thousands grouped by commas, as the texts show counts and sizes: "1,234,567", "-1,234".
inline std::string Grouped(std::int64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}
