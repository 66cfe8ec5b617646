#pragma once
// SHA-256 of a stream of bytes, by libcrypto (OpenSSL): what an offer names for each file and the receiver
// checks before the file gets its name.
#include "transfer/FileOfferMessage.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace murmex {

class TSha256Hasher {
public:
    TSha256Hasher();
    ~TSha256Hasher();
    TSha256Hasher(const TSha256Hasher&) = delete;
    TSha256Hasher& operator=(const TSha256Hasher&) = delete;

    void Update(const void* data, std::size_t size);
    // The digest of everything so far; the hasher starts over.
    TSha256 Final();

private:
    void* FContext; // EVP_MD_CTX, kept out of this header
};

// The digest of a regular file's first size bytes read through fd (pread, so the offset stays); false when
// the file is shorter or unreadable, or *stop turned true.
// done counts the bytes read so far.
bool Sha256OfFile(int fd, std::uint64_t size, TSha256& digest, std::atomic<std::uint64_t>* done = nullptr,
                  const std::atomic<bool>* stop = nullptr);

// Equal in time that does not depend on where they differ.
bool SameBytes(const void* a, const void* b, std::size_t size);

} // namespace murmex
