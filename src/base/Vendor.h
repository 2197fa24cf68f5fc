#pragma once

// Orvanel's publisher, as shown on the welcome step and in the no-writer message.
inline constexpr const char* kApplicationUrl = "https://www.orvanel.example";
inline constexpr const char* kVersion = "1.53";
