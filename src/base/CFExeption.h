#pragma once

#include <stdexcept>
#include <string>

// The failure raised by FileCopier; it carries a text for the caller.
class CFExeption : public std::runtime_error {
public:
    explicit CFExeption(const std::string& text) : std::runtime_error(text) {}
    std::string Text() const { return what(); }
};
