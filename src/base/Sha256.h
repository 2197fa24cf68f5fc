#pragma once

#include <cstddef>
#include <string>

struct evp_md_ctx_st;

// A SHA-256 digest computed as the bytes go by (OpenSSL's implementation). Not copyable; one per stream of bytes.
class Sha256 {
public:
    static constexpr std::size_t kHexLength = 64;

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // Starts a new digest, forgetting what was added.
    void Reset();
    void Update(const void* data, std::size_t bytes);
    // The digest of everything added since the last Reset, as 64 lowercase hex digits; the digest then starts
    // anew.
    std::string HexDigest();

    // The digest of a whole file, or "" with `error` naming what went wrong.
    static std::string OfFile(const std::string& path, std::string& error);

private:
    evp_md_ctx_st* context_;
};
