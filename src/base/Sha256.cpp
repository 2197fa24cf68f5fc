/*
 * Wraps an OpenSSL EVP digest context set up for SHA-256. The constructor allocates and
 * initialises it, Update feeds bytes, and HexDigest finishes, hex-encodes and reinitialises the
 * context so the object can be reused. OfFile streams a whole file through a fresh instance in
 * one-megabyte reads.
 */
#include "base/Sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>
#include <vector>

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (!context_)
        throw std::bad_alloc();
    Reset();
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(context_);
}

void Sha256::Reset() {
    EVP_DigestInit_ex(context_, EVP_sha256(), nullptr);
}

void Sha256::Update(const void* data, std::size_t bytes) {
    // Zero-length input is skipped and never reaches OpenSSL.
    if (bytes > 0)
        EVP_DigestUpdate(context_, data, bytes);
}

std::string Sha256::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, digest, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte becomes two digits, high nibble first: 0xA5 gives "a5".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    // Reinitialising here lets the next Update begin a new digest.
    Reset();
    return hex;
}

std::string Sha256::OfFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return "";
    }
    Sha256 digest;
    // One buffer per thread: a photograph is often read right after another, and a fresh megabyte each time costs
    // more than reading a small file.
    thread_local std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried rather than reported as an error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            return "";
        }
        if (got == 0)
            break;
        digest.Update(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return digest.HexDigest();
}
