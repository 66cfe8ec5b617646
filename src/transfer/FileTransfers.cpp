#include "transfer/FileTransfers.h"

#include "transfer/DownloadFolder.h"

namespace murmex {

TFileTransfers::TFileTransfers(ITimerService& timers, IIoWatch& io, TChatEngine& engine, TTextLookup text)
    : FTimers(timers), FIo(io), FEngine(engine), FText(std::move(text)) {}

TFileTransfers::~TFileTransfers() = default;

void TFileTransfers::SetDownloadFolder(const std::string& folder) {
    FFolder = folder;
}
void TFileTransfers::StopAll() {}
bool TFileTransfers::CanReceiveFiles(const std::string&) const {
    return false;
}
TOfferResult TFileTransfers::Offer(const std::string&, const std::vector<std::string>&, bool) {
    return {TTransferFailure::UnknownContact, 0, {}};
}
bool TFileTransfers::Accept(TTransferId, bool) {
    return false;
}
bool TFileTransfers::Decline(TTransferId) {
    return false;
}
bool TFileTransfers::Cancel(TTransferId) {
    return false;
}
std::vector<TTransferInfo> TFileTransfers::List() const {
    return {};
}
std::optional<TTransferInfo> TFileTransfers::Find(TTransferId) const {
    return std::nullopt;
}
bool TFileTransfers::Forget(TTransferId) {
    return false;
}
std::string TFileTransfers::DownloadFolder() const {
    return FFolder.empty() ? DefaultDownloadFolder() : FFolder;
}
std::u16string TFileTransfers::ReasonText(TTransferFailure) const {
    return {};
}

} // namespace murmex
