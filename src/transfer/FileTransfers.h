#pragma once
// The transfers of one chat session: offers on the extension port, the bytes over TCP on worker threads,
// the limits and timers on the session's clock. The session owns one; front ends see it as IFileTransfers.
#include "transfer/IFileTransfers.h"

#include <functional>
#include <string>

namespace murmex {

class IIoWatch;
class ITimerService;
class TChatEngine;

class TFileTransfers final : public IFileTransfers {
public:
    using TTextLookup = std::function<std::u16string(int number)>;

    TFileTransfers(ITimerService& timers, IIoWatch& io, TChatEngine& engine, TTextLookup text);
    ~TFileTransfers() override;
    TFileTransfers(const TFileTransfers&) = delete;
    TFileTransfers& operator=(const TFileTransfers&) = delete;

    // The folder files go to; empty: DefaultDownloadFolder().
    void SetDownloadFolder(const std::string& folder);
    // Every transfer that is not done ends (SessionEnded); its partial file goes.
    void StopAll();

    bool CanReceiveFiles(const std::string& nick) const override;
    TOfferResult Offer(const std::string& nick, const std::vector<std::string>& paths,
                       bool confirmLarge = false) override;
    bool Accept(TTransferId id, bool confirmLarge = false) override;
    bool Decline(TTransferId id) override;
    bool Cancel(TTransferId id) override;
    std::vector<TTransferInfo> List() const override;
    std::optional<TTransferInfo> Find(TTransferId id) const override;
    bool Forget(TTransferId id) override;
    std::string DownloadFolder() const override;
    std::u16string ReasonText(TTransferFailure reason) const override;

private:
    ITimerService& FTimers;
    IIoWatch& FIo;
    TChatEngine& FEngine;
    TTextLookup FText;
    std::string FFolder;
};

} // namespace murmex
