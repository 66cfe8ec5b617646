#pragma once
// SHA-256 on a thread beside the one that receives: the receiver fills a block, writes it, and hands it
// over; the hash of one block runs while the next arrives. A few blocks go round, so memory stays flat
// whatever the size of the file.
#include "transfer/FileOfferMessage.h"
#include "transfer/Sha256.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace murmex {

class TPipelinedHasher {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    static constexpr std::size_t kBlocks = 4;

    TPipelinedHasher();
    ~TPipelinedHasher();
    TPipelinedHasher(const TPipelinedHasher&) = delete;
    TPipelinedHasher& operator=(const TPipelinedHasher&) = delete;

    // A block to fill (waits while every block is still being hashed).
    std::uint8_t* Acquire();
    // The block Acquire gave, with its first size bytes to hash.
    void Submit(std::uint8_t* block, std::size_t size);
    // The digest of everything submitted, once it is hashed.
    TSha256 Finish();

private:
    void Run();

    std::vector<std::unique_ptr<std::uint8_t[]>> FStorage;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<std::uint8_t*> FFree;
    std::deque<std::pair<std::uint8_t*, std::size_t>> FFull;
    bool FEnd = false;
    bool FDone = false;
    TSha256Hasher FHasher;
    TSha256 FDigest{};
    std::thread FThread;
};

} // namespace murmex
