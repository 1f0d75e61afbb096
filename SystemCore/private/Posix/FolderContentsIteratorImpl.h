// The native folder iterator: walks one folder with opendir/readdir, takes each entry's kind from lstat (a
// symbolic link counts as a non-folder, whatever it points to), applies the listing rules of OSFolderContents
// and keeps every entry that passes, in the order read. Without kReadAllAtOnce the folder is read in batches as
// the iteration advances; a copy of such an iterator reads the folder again up to the same entry.
#pragma once

#include "SystemCore/OSFolderContents.h"


#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore::Posix {

class FolderReader;
struct CompiledPattern;

class FolderContentsIteratorImpl : public SystemCore::FolderContentsIteratorImpl {
public:
    // Entries read per batch.
    static constexpr std::size_t kBatchSize = 204;

    // Throws boost::regex_error for an invalid pattern unless `atEnd` is set.
    FolderContentsIteratorImpl(OSFolderContents const& contents, bool atEnd);
    FolderContentsIteratorImpl(FolderContentsIteratorImpl const& other);
    ~FolderContentsIteratorImpl() override;

    SystemCore::FolderContentsIteratorImpl& operator=(SystemCore::FolderContentsIteratorImpl const& other) override;
    bool operator==(SystemCore::FolderContentsIteratorImpl const& other) const override;
    std::shared_ptr<Formattable> getLastError() const override;
    OSFilePath getFilePath() override;
    void increment() override;

private:
    // Opens the folder and reads the first batch; false when the folder is no existing folder.
    bool initializeIterate();
    // Reads the next batch (and further ones while a batch yields nothing), or everything in read-all mode.
    void readMore();
    void closeReader();
    // Reads the folder again from its start until the current entry equals `entry`; at the end when it never
    // comes.
    void seekToSameItem(OSFilePath const& entry);
    bool passes(std::string const& name, bool isFolder) const;

    bool mAtEnd;
    OSFilePath mFolder;
    std::shared_ptr<CompiledPattern const> mPattern; // shared by copies
    std::unique_ptr<FolderReader> mReader;
    std::vector<OSFilePath> mEntries;
    std::size_t mIndex = 0;
    std::int32_t mLastError = 0;
};

// OSFolderContents::listByOSPath: the same reader and listing rules, without paths.
std::vector<OSFolderContents::OSPathEntry> listByOSPath(std::string const& folderOSPath,
                                                        OSFolderContents::Options options, int* error);

} // namespace Nimbrel::SystemCore::Posix
