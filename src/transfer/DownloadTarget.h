#pragma once
// Writing one received file inside the download folder and nowhere else: everything is relative to the
// folder's descriptor, the partial file "NAME.part" is made new (never an existing file, never through a
// link), and the finished file takes the first free numbered name without replacing anything.
#include <string>

namespace murmex {

// The folder's descriptor (created if it is missing and its parent is there); -1 with errno when it
// cannot be opened as a folder.
int OpenDownloadFolder(const std::string& path);

class TDownloadTarget {
public:
    // folder: a descriptor of OpenDownloadFolder, duplicated here (the caller keeps its own).
    TDownloadTarget(int folder, std::string safeName);
    // A partial file still there goes.
    ~TDownloadTarget();
    TDownloadTarget(const TDownloadTarget&) = delete;
    TDownloadTarget& operator=(const TDownloadTarget&) = delete;

    // Makes the partial file under the first numbered name free as NAME and as NAME.part; its descriptor
    // (for writing), or -1 with errno.
    int Create();
    // The partial file, flushed to the disk, under the first numbered name that is free now (a name taken
    // meanwhile, even by a link, is passed over). False with errno; the partial file stays for Discard.
    bool Publish(std::string& finalName);
    // Removes the partial file (cancel, failure).
    void Discard();
    const std::string& PartName() const { return FPartName; }

private:
    int FFolder = -1;
    int FFile = -1;
    std::string FSafeName;
    std::string FPartName; // empty: none made, or published
};

} // namespace murmex
