/*
 * Lists one folder for an OSFolderContents iteration. FolderReader wraps the readdir walk, and
 * passes and passesNameRules decide which names are kept. readMore turns each kept name into an
 * OSFilePath appended to mEntries, and mIndex points at the current entry. The constructor
 * compiles the pattern once into a CompiledPattern that every copy shares, then initializeIterate
 * opens the reader and fills the first batch. increment moves mIndex and calls readMore once the
 * last buffered entry is reached; a copy has no open reader of its own and rereads the folder
 * through seekToSameItem.
 */
#include "SystemCore/private/Posix/FolderContentsIteratorImpl.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/MacErrorFormattable.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Posix/MacErrors.h"

#include <boost/regex.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace Nimbrel::SystemCore::Posix {

namespace {

// The pattern text that stands for every name; while it is in use no regular expression is
// compiled and passes skips the search.
std::wstring const kMatchAll = L".*";

// The listing rules that hold whatever the pattern.
bool passesNameRules(std::string const& name, bool isFolder, std::uint32_t options)
{
    if (!isFolder && name == ".DS_Store" && (options & OSFolderContents::kIncludeDSStore) == 0) return false;
    // A dot name needs kIncludeDotNames even for ".DS_Store": with only kIncludeDSStore set, a
    // file named ".DS_Store" passes the first rule but still fails here because it starts with
    // '.'. An empty name passes.
    return name.empty() || name[0] != '.' || (options & OSFolderContents::kIncludeDotNames) != 0;
}

} // namespace

// One open readdir walk over a folder; "." and ".." are never returned.
class FolderReader {
public:
    struct Entry {
        std::string name;
        bool isFolder = false;
    };

    explicit FolderReader(DIR* dir) : mDir(dir) {}
    ~FolderReader() { ::closedir(mDir); }
    FolderReader(FolderReader const&) = delete;
    FolderReader& operator=(FolderReader const&) = delete;

    // Opens the folder; null with `error` set when it cannot be read.
    static std::unique_ptr<FolderReader> open(std::string const& folder, int& error)
    {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            error = errno;
            return nullptr;
        }
        error = 0;
        return std::make_unique<FolderReader>(dir);
    }

    // The next entry; false at the end of the folder or on a read error (`error` then set). An entry whose kind
    // cannot be read is skipped.
    bool next(Entry& entry, int& error)
    {
        for (;;) {
            // readdir answers null both at the end and on failure; errno is cleared first so that
            // 0 afterwards means the end of the folder and anything else a read error.
            errno = 0;
            dirent* raw = ::readdir(mDir);
            if (raw == nullptr) {
                error = errno;
                return false;
            }
            std::string name = raw->d_name;
            if (name == "." || name == "..") continue;
            struct stat status {};
            // The kind comes from lstat relative to the open folder's descriptor, so a link is
            // judged as a link; an entry removed since readdir returned it is passed over
            // silently.
            if (::fstatat(::dirfd(mDir), raw->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
            entry.name = std::move(name);
            entry.isFolder = S_ISDIR(status.st_mode);
            error = 0;
            return true;
        }
    }

private:
    DIR* mDir;
};

// The compiled pattern with its text, shared by copies of an iterator.
struct CompiledPattern {
    std::wstring text;
    boost::wregex expression;
};

FolderContentsIteratorImpl::FolderContentsIteratorImpl(OSFolderContents const& contents, bool atEnd)
    : SystemCore::FolderContentsIteratorImpl(contents, atEnd), mAtEnd(atEnd), mFolder(contents.getOSFilePath())
{
    std::string const pattern = contents.getFileNamePattern();
    // A pattern of ".*" is taken as the match-all text without conversion, and an end iterator
    // never uses its pattern, so neither compiles anything.
    std::wstring const text = atEnd || pattern == ".*" ? kMatchAll : UTFSupport::UTF8ToWide(pattern);
    auto compiled = std::make_shared<CompiledPattern>();
    compiled->text = text;
    if (text != kMatchAll) compiled->expression.assign(text); // throws boost::regex_error
    // Made const before sharing, so copies that hold the same object cannot change the pattern
    // they all use.
    mPattern = std::shared_ptr<CompiledPattern const>(std::move(compiled));
    if (!mAtEnd && !initializeIterate()) mAtEnd = true;
}

FolderContentsIteratorImpl::FolderContentsIteratorImpl(FolderContentsIteratorImpl const& other)
    : SystemCore::FolderContentsIteratorImpl(other), mAtEnd(other.mAtEnd), mFolder(other.mFolder),
      mPattern(other.mPattern), mEntries(other.mEntries), mIndex(other.mIndex)
{
    // In read-all mode the copied mEntries already hold the whole listing, so the index is enough;
    // in batch mode the copy has no reader and must reread the folder up to the entry the source
    // is on.
    if (!mAtEnd && (getOptions() & OSFolderContents::kReadAllAtOnce) == 0 && other.mIndex < other.mEntries.size()) {
        seekToSameItem(other.mEntries[other.mIndex]);
    }
}

FolderContentsIteratorImpl::~FolderContentsIteratorImpl() = default;

SystemCore::FolderContentsIteratorImpl&
FolderContentsIteratorImpl::operator=(SystemCore::FolderContentsIteratorImpl const& base)
{
    if (&base == this) return *this;
    // All state is reset first, so assigning from another kind of implementation leaves this
    // iterator at the end rather than half copied.
    closeReader();
    mAtEnd = true;
    mEntries.clear();
    mIndex = 0;
    mLastError = 0;
    auto const* other = dynamic_cast<FolderContentsIteratorImpl const*>(&base);
    if (other == nullptr) return *this;
    mAtEnd = other->mAtEnd;
    mFolder = other->mFolder;
    mPattern = other->mPattern;
    mEntries = other->mEntries;
    mIndex = other->mIndex;
    if (!mAtEnd && (getOptions() & OSFolderContents::kReadAllAtOnce) == 0 && other->mIndex < other->mEntries.size()) {
        seekToSameItem(other->mEntries[other->mIndex]);
    }
    return *this;
}

bool FolderContentsIteratorImpl::operator==(SystemCore::FolderContentsIteratorImpl const& base) const
{
    auto const* other = dynamic_cast<FolderContentsIteratorImpl const*>(&base);
    if (other == nullptr || mFolder != other->mFolder) return false;
    // Two end iterators of one folder are equal whatever their patterns; otherwise pattern, index
    // and current entry must all agree.
    if (mAtEnd && other->mAtEnd) return true;
    if (mPattern->text != other->mPattern->text || mAtEnd != other->mAtEnd || mIndex != other->mIndex) {
        return false;
    }
    return mIndex < mEntries.size() && mIndex < other->mEntries.size() &&
           mEntries[mIndex] == other->mEntries[other->mIndex];
}

std::shared_ptr<Formattable> FolderContentsIteratorImpl::getLastError() const
{
    return std::make_shared<MacOS::MacErrorFormattable>(mLastError);
}

OSFilePath FolderContentsIteratorImpl::getFilePath()
{
    // Past the end, or with no entry buffered, an empty path is answered.
    if (mAtEnd || mIndex >= mEntries.size()) return OSFilePath();
    return mEntries[mIndex];
}

void FolderContentsIteratorImpl::increment()
{
    if (mAtEnd) return;
    if ((getOptions() & OSFolderContents::kReadAllAtOnce) != 0) {
        ++mIndex;
        if (mIndex >= mEntries.size()) mAtEnd = true;
        return;
    }
    // The next batch is fetched only when the current entry is the last one buffered; readMore
    // appends, so mIndex + 1 then points at the first new entry, or readMore sets mAtEnd when none
    // came.
    if (mIndex + 1 >= mEntries.size()) {
        readMore();
        if (mAtEnd) return;
    }
    ++mIndex;
}

bool FolderContentsIteratorImpl::initializeIterate()
{
    if (!mFolder.isFolder() || !mFolder.doesExist()) return false;
    // An open reader or an end state means iteration has already begun or finished, so the walk is
    // not restarted.
    if (mReader || mAtEnd) return false;
    mIndex = 0;
    mEntries.clear();
    int error = 0;
    mReader = FolderReader::open(mFolder.getOSPath(Posix::FilePath::kPOSIXPath), error);
    // The errno of a failed open is kept as the last error in its File Manager form, e.g. ENOENT
    // as kFnfErr (-43).
    mLastError = MacErrors::fromErrno(error);
    if (mReader) readMore();
    return true;
}

void FolderContentsIteratorImpl::readMore()
{
    if (!mReader) {
        mAtEnd = true;
        return;
    }
    bool const readAll = (getOptions() & OSFolderContents::kReadAllAtOnce) != 0;
    std::size_t const before = mEntries.size();
    std::string const folderText = mFolder.getOSPath(Posix::FilePath::kPOSIXPath);
    mLastError = 0;
    bool finished = false;
    while (!finished) {
        // mEntries only grows, so the entries before `before` keep their places and mIndex still
        // points where it did.
        mEntries.reserve(mEntries.size() + kBatchSize);
        std::size_t read = 0;
        FolderReader::Entry entry;
        int error = 0;
        // `read` counts every entry taken from the folder, also those the rules or the pattern
        // reject, so a batch is at most kBatchSize readdir results, not kept entries.
        while (read < kBatchSize && mReader->next(entry, error)) {
            ++read;
            if (!passes(entry.name, entry.isFolder)) continue;
            OSFilePath path(Posix::FilePath::join(folderText, entry.name, entry.isFolder, Posix::FilePath::kPOSIXPath),
                            Posix::FilePath::kPOSIXPath);
            if (path.isValid()) mEntries.push_back(std::move(path));
        }
        // A short batch means next answered false.
        if (read < kBatchSize) {
            // The end of the folder, or a read error: what was read so far is the listing.
            closeReader();
            finished = true;
        } else if (!readAll && mEntries.size() > before) {
            finished = true;
        }
    }
    mLastError = 0;
    // Nothing added means the folder is exhausted, so the iterator ends here even when earlier
    // batches had entries.
    if (mEntries.size() == before) {
        mAtEnd = true;
        closeReader();
    }
}

void FolderContentsIteratorImpl::closeReader()
{
    mReader.reset();
}

void FolderContentsIteratorImpl::seekToSameItem(OSFilePath const& entry)
{
    if (!initializeIterate()) {
        mAtEnd = true;
        return;
    }
    // The walk compares whole paths from the first entry onwards, so it may read many batches; the
    // cost grows with how far the source had come.
    if (mEntries.empty()) {
        mAtEnd = true;
        return;
    }
    while (!mAtEnd && getFilePath() != entry) increment();
}

bool FolderContentsIteratorImpl::passes(std::string const& name, bool isFolder) const
{
    if (!passesNameRules(name, isFolder, getOptions())) return false;
    // Folders are listed whatever the pattern; only non-folders are matched against it.
    if (isFolder || mPattern->text == kMatchAll) return true;
    try {
        // Names are compared in precomposed form, so a decomposed spelling on disk matches a
        // pattern written with composed characters; regex_search finds the pattern anywhere in the
        // name, e.g. "txt" matches "notes.txt.bak".
        std::wstring const wide = UTFSupport::UTF8ToWide(UTFSupport::makePreComposed(name));
        return boost::regex_search(wide, mPattern->expression);
    } catch (Exceptions::BaseException const&) {
        return false; // a name that is not UTF-8 cannot match
    }
}

std::vector<OSFolderContents::OSPathEntry> listByOSPath(std::string const& folderOSPath,
                                                        OSFolderContents::Options options, int* error)
{
    std::vector<OSFolderContents::OSPathEntry> entries;
    int ignored = 0;
    // A null `error` is allowed; the code then goes to a local and is dropped.
    int& result = error ? *error : ignored;
    result = 0;
    if (folderOSPath.empty()) {
        result = ENOENT;
        return entries;
    }
    // Trailing slashes are cut: "/a/b//" gives "/a/b", and "/" gives "", which is opened as "/".
    std::string const folder = folderOSPath.substr(0, folderOSPath.find_last_not_of('/') + 1); // the root: ""
    std::unique_ptr<FolderReader> const reader = FolderReader::open(folder.empty() ? "/" : folder, result);
    if (!reader) return entries;
    FolderReader::Entry entry;
    // next leaves the read error, or 0 at the end, in `result`, so the caller learns of a walk
    // that broke off midway.
    while (reader->next(entry, result)) {
        if (!passesNameRules(entry.name, entry.isFolder, options)) continue;
        // No file name pattern is applied here, only the dot-name and ".DS_Store" rules.
        entries.push_back({FilePath::join(folder, entry.name, entry.isFolder, FilePath::kPOSIXPath), entry.isFolder});
    }
    return entries;
}

} // namespace Nimbrel::SystemCore::Posix
