/*
 * Hashes blocks on a second thread while the caller fills the next one. Raw pointers into FStorage
 * go round from FFree through Acquire to the caller, through Submit into FFull, and back to FFree
 * once Run has hashed them. FLock guards both queues and the flags, and the one condition variable
 * serves every wait, hence notify_all throughout.
 */
#include "transfer/PipelinedHasher.h"

namespace murmex {

TPipelinedHasher::TPipelinedHasher() {
    for (std::size_t i = 0; i < kBlocks; ++i) {
        FStorage.push_back(std::make_unique<std::uint8_t[]>(kBlockBytes));
        FFree.push_back(FStorage.back().get());
    }
    // Started last, when the blocks and the other members that Run uses are ready.
    FThread = std::thread([this] { Run(); });
}

TPipelinedHasher::~TPipelinedHasher() {
    {
        std::lock_guard lock(FLock);
        FEnd = true;
    }
    FChanged.notify_all();
    FThread.join();
}

std::uint8_t* TPipelinedHasher::Acquire() {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return !FFree.empty(); });
    std::uint8_t* block = FFree.back();
    FFree.pop_back();
    return block;
}

void TPipelinedHasher::Submit(std::uint8_t* block, std::size_t size) {
    {
        std::lock_guard lock(FLock);
        FFull.emplace_back(block, size);
    }
    FChanged.notify_all();
}

// FEnd does not cut the queue short: Run leaves its loop only when FFull is empty, so every block
// submitted before is in the digest.
TSha256 TPipelinedHasher::Finish() {
    std::unique_lock lock(FLock);
    FEnd = true;
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return FDone; });
    return FDigest;
}

void TPipelinedHasher::Run() {
    std::unique_lock lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return !FFull.empty() || FEnd; });
        if (FFull.empty())
            break;
        // Taken from the front because the digest depends on the order of submission.
        auto [block, size] = FFull.front();
        FFull.pop_front();
        // Hashing runs unlocked so that Acquire and Submit can go on; the block is in neither
        // queue meanwhile, and only this thread touches FHasher.
        lock.unlock();
        FHasher.Update(block, size);
        lock.lock();
        FFree.push_back(block);
        FChanged.notify_all();
    }
    FDigest = FHasher.Final();
    FDone = true;
    FChanged.notify_all();
}

} // namespace murmex
