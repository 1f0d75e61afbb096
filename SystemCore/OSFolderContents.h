// The entries of one folder, one level deep, filtered by options and a file-name pattern, handed out through a
// forward iterator as native paths.
// The listing copies the folder path it is given; a path that does not name an existing folder makes the listing
// empty (its folder path invalid). Nothing is thrown for file-system conditions: a folder that cannot be read
// simply ends the iteration, and the iterator's getLastError tells why it could not be opened. Only a pattern
// that is not a valid regular expression throws (boost::regex_error) when an iterator that is not past the end
// is made.
//
// Listing rules: only the folder's own entries, in the order the file system gives them (nothing is sorted);
// folders are never tested against the pattern; a non-folder named exactly ".DS_Store" is skipped unless
// kIncludeDSStore is set; a non-folder passes the pattern when the pattern is exactly ".*" or is found anywhere in
// its name (brought to composed form, case-sensitive search); an entry whose name begins with "." is skipped
// unless kIncludeDotNames is set. "." and ".." are never listed.
#pragma once

#include "SystemCore/OSFilePath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class Formattable;
class OSFolderContents;

// The abstract folder iterator behind OSFolderContents::Iterator. The only implementation is the native one.
class FolderContentsIteratorImpl {
public:
    virtual ~FolderContentsIteratorImpl();
    // Takes over the position of `other`.
    virtual FolderContentsIteratorImpl& operator=(FolderContentsIteratorImpl const& other) = 0;
    virtual bool operator==(FolderContentsIteratorImpl const& other) const = 0;
    // The last platform error: the result of opening the folder, reset by every later read.
    virtual std::shared_ptr<Formattable> getLastError() const = 0;
    // The current entry; an invalid path past the end.
    virtual OSFilePath getFilePath() = 0;
    // Steps to the next entry; nothing past the end.
    virtual void increment() = 0;

    std::uint32_t getOptions() const { return mOptions; }

protected:
    // `atEnd` asks the derived class for a past-the-end iterator.
    FolderContentsIteratorImpl(OSFolderContents const& contents, bool atEnd);
    FolderContentsIteratorImpl(FolderContentsIteratorImpl const& other);

private:
    std::uint32_t mOptions;
};

class OSFolderContents {
public:
    // A bit set; listings combine the bits.
    using Options = std::uint32_t;
    static constexpr Options kPlainListing = 1;    // the plain listing; every ordinary caller passes it
    static constexpr Options kReadAllAtOnce = 2;   // read every entry when the iteration begins
    static constexpr Options kIncludeDSStore = 4;  // do not skip non-folders named ".DS_Store" by name
    static constexpr Options kIncludeDotNames = 8; // list entries whose names begin with "."

    // A forward iterator over the listing. Each iterator copies the folder, options and pattern when it is made,
    // so later changes to the listing do not reach it. Copies of an iterator stand on the same entry.
    class Iterator {
    public:
        // `atEnd` makes the past-the-end iterator, which reads nothing.
        Iterator(OSFolderContents const& contents, bool atEnd);
        Iterator(Iterator const& other);
        Iterator& operator=(Iterator const& other);
        ~Iterator();

        bool operator==(Iterator const& other) const;
        bool operator!=(Iterator const& other) const;
        // The current entry; an invalid path past the end.
        OSFilePath operator*();
        // Steps on; nothing past the end.
        Iterator& operator++();
        std::shared_ptr<Formattable> getLastError() const;

    private:
        std::unique_ptr<FolderContentsIteratorImpl> mImpl;
    };

    // One entry of listByOSPath.
    struct OSPathEntry {
        std::string osPath;    // the POSIX text: the folder's text, "/", the name, and "/" after a folder
        bool isFolder = false; // a folder itself; a symbolic link counts as no folder, whatever it points to
    };

    // The entries of the folder whose POSIX text is `folderOSPath` (with or without the closing "/"), by the
    // listing rules above with `options` and the pattern ".*", in the same order, named by their POSIX texts:
    // also those whose names the item-name rules refuse, which no OSFilePath can hold. Empty when the folder
    // cannot be read. `error`, when given, receives the errno of opening or reading the folder (the entries read
    // before a read error are still returned), 0 when the whole folder was read.
    static std::vector<OSPathEntry> listByOSPath(std::string const& folderOSPath, Options options,
                                                 int* error = nullptr);

    // Copies the folder and options; the pattern is ".*". A path that is not an existing folder is held invalid.
    OSFolderContents(OSFilePath const& folder, Options options);
    ~OSFolderContents();

    void setOptions(Options options);
    Options getOptions() const;
    // Stored in composed form, so a pattern typed decomposed matches names held composed.
    void setFileNamePattern(std::string const& pattern);
    std::string getFileNamePattern() const;
    OSFilePath const& getOSFilePath() const;

    // The first entry that passes the rules; throws boost::regex_error for a pattern that is not valid.
    Iterator begin() const;
    // The past-the-end iterator; never throws for the pattern.
    Iterator end() const;

private:
    OSFilePath mFolder;
    Options mOptions;
    std::string mPattern;
};

} // namespace Nimbrel::SystemCore
