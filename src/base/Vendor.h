#pragma once

// Orvanel's publisher, as shown on the welcome step and in the no-writer message.
inline constexpr const char* kApplicationUrl = "https://www.orvanel.example";
// The version comes from the project's version in the top CMakeLists.txt.
#ifndef ORVANEL_VERSION
#error "ORVANEL_VERSION is set by the build"
#endif
inline constexpr const char* kVersion = ORVANEL_VERSION;
