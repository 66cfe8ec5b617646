/*
 * Wraps libcrypto's SHA-256 in a reusable hasher, with a helper that digests a file and one that
 * compares bytes in constant time. Sha256OfFile feeds the hasher block by block, and can report
 * its progress and be stopped through atomics shared with another thread.
 */
#include "transfer/Sha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

namespace murmex {

TSha256Hasher::TSha256Hasher() : FContext(EVP_MD_CTX_new()) {
    if (FContext == nullptr ||
        EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(FContext), EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

TSha256Hasher::~TSha256Hasher() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(FContext));
}

void TSha256Hasher::Update(const void* data, std::size_t size) {
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(FContext), data, size);
}

TSha256 TSha256Hasher::Final() {
    TSha256 digest{};
    unsigned int length = 0;
    auto* context = static_cast<EVP_MD_CTX*>(FContext);
    EVP_DigestFinal_ex(context, digest.data(), &length);
    // Final ends the context, so it is initialised again here to let the next Update begin a new
    // digest.
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    return digest;
}

bool Sha256OfFile(int fd, std::uint64_t size, TSha256& digest, std::atomic<std::uint64_t>* done,
                  const std::atomic<bool>* stop) {
    TSha256Hasher hasher;
    std::vector<unsigned char> buffer(std::size_t{1} << 20);
    std::uint64_t at = 0;
    while (at < size) {
        // Checked once per block, so a stop takes effect after at most one more read of up to 1
        // MiB.
        if (stop != nullptr && stop->load())
            return false;
        // For a file of 2.5 MiB this asks for 1, 1 and 0.5 MiB; bytes past size are not read even
        // if the file has grown.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - at));
        const ssize_t got = ::pread(fd, buffer.data(), want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        // 0 means the file ended before size; digest is left untouched on every false return.
        if (got <= 0)
            return false;
        hasher.Update(buffer.data(), static_cast<std::size_t>(got));
        at += static_cast<std::uint64_t>(got);
        if (done != nullptr)
            done->store(at);
    }
    digest = hasher.Final();
    return true;
}

// An ordinary memcmp may return at the first difference and so reveal its position through timing.
bool SameBytes(const void* a, const void* b, std::size_t size) {
    return CRYPTO_memcmp(a, b, size) == 0;
}

} // namespace murmex
