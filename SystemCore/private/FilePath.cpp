/*
 * Wraps a polymorphic FilePathImpl in a value type that clones the implementation on each copy and
 * checks validity before forwarding, returning an empty or invalid result otherwise. Navigation
 * follows symbolic links to folders before stepping, and queries such as isFolder resolve links so
 * they report on the target. The unique-name helpers build numbered candidates and pass each one
 * to a claim callback. For native POSIX folders that claim creates the file or folder with
 * exclusive flags, so the returned name already exists on disk. Comparison, split, intersect and
 * encloses rely on both paths having the same dynamic implementation type.
 */
#include "SystemCore/FilePath.h"

#include "SystemCore/OSFilePath.h"
#include "SystemCore/RelativeFilePath.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/URLFilePath.h"
#include "SystemCore/private/Posix/FilePathImpl.h"
#include "SystemCore/private/RelativeFilePathImpl.h"
#include "SystemCore/private/URLFilePathImpl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <mutex>
#include <typeinfo>
#include <utility>

namespace Nimbrel::SystemCore {

namespace {

// Names longer than this many characters are never valid on the local file system.
constexpr std::size_t kMaxNameLength = 255;
// Unique names give up after this many candidates.
constexpr int kMaxUniqueNameTries = 10000;

// Compares dynamic types, so paths of different implementation classes, or any path without an
// implementation, never match.
bool sameKind(FilePathImpl const* a, FilePathImpl const* b) {
    return a != nullptr && b != nullptr && typeid(*a) == typeid(*b);
}

// The C generator is seeded once per process, on the first random start.
void initRandSeed() {
    static std::once_flag seedInitialized;
    std::call_once(seedInitialized, [] { std::srand(static_cast<unsigned>(std::time(nullptr))); });
}

int firstNumber(FilePath::UniqueNameMode mode) {
    if (mode != FilePath::kRandomStart) return 1;
    initRandSeed();
    // Divides rand() by the fixed divisor, adds one and truncates to int; every other mode starts
    // numbering at 1.
    return static_cast<int>(static_cast<double>(std::rand()) / 214748.3647 + 1.0);
}

// `stem` + `number` + `extension`, with the stem (and, when even that is not enough, the extension)
// shortened so that the whole stays within the longest valid name and the number is always kept.
std::string numberedName(std::string const& stem, int number, std::string const& extension) {
    std::wstring const digits = std::to_wstring(number);
    // Illegal UTF-8 is repaired here already, so that the repair cannot cut the number off later.
    std::wstring wideExtension = UTFSupport::UTF8ToWide(UTFSupport::replaceIllegalUTF8Characters(extension, "_"));
    std::wstring wideStem = UTFSupport::UTF8ToWide(UTFSupport::replaceIllegalUTF8Characters(stem, "_"));
    // If the digits and the extension together exceed the limit, the extension is dropped, so room
    // below cannot underflow; digits alone always fit.
    if (wideExtension.size() + digits.size() > kMaxNameLength) wideExtension.clear();
    // Lengths count wide characters, not bytes. Example: stem "Report " (7), number 12 and ".txt"
    // stay whole as "Report 12.txt"; a 300-character stem with number 3 and ".txt" is cut to
    // 255-1-4=250 characters.
    std::size_t const room = kMaxNameLength - digits.size() - wideExtension.size();
    if (wideStem.size() > room) wideStem.resize(room);
    return UTFSupport::wideToUTF8(wideStem + digits + wideExtension);
}

// Outcome of one candidate: kFree ends the search with that name, kTaken moves to the next number,
// kFailed aborts with an empty result.
enum class Claim { kFree, kTaken, kFailed };

// Creates `name` exclusively in the native folder of POSIX text `folderText` (with its closing "/"), so that a
// name handed out cannot be taken by someone else between test and use; `rules` tells valid names.
Claim claimNativeName(FilePath const& rules, std::string const& folderText, std::string const& name, bool asFolder) {
    if (!rules.isValidFileName(name) || folderText.empty()) return Claim::kFailed;
    std::string const itemText = folderText + name;
    if (asFolder) {
        // Like every folder this system makes: never writable by others, whatever the umask.
        if (::mkdir(itemText.c_str(), 0755) == 0) return Claim::kFree;
    } else {
        // O_EXCL makes the open fail with EEXIST when the name is in use; the empty file created
        // here stays on disk for the caller.
        int const fd = ::open(itemText.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return Claim::kFree;
        }
    }
    // Only an existing item counts as taken; any other error, such as a missing folder or denied
    // permission, fails the whole search.
    return errno == EEXIST ? Claim::kTaken : Claim::kFailed;
}

// Takes `name` in `folder`: in a native folder by creating it; elsewhere only the existence is tested.
Claim claimName(FilePath const& folder, std::string const& name, bool asFolder) {
    // The link is resolved only to learn the real folder type; the original folder still supplies
    // the name rules and, off the native path, the file candidate.
    FilePath const resolvedFolder = folder.isSymbolicLink() ? folder.resolveSymbolicLink() : folder;
    if (auto const* native = dynamic_cast<Posix::FilePathImpl const*>(resolvedFolder.getImpl())) {
        return claimNativeName(folder, native->getOSPath(Posix::FilePath::kPOSIXPath), name, asFolder);
    }
    // A subfolder with that name counts as taken too, so a file name never collides with a folder.
    if (resolvedFolder.doesSubFolderExist(name)) return Claim::kTaken;
    FilePath const candidate = folder.toFile(name);
    return candidate.isValid() && candidate.doesExist() ? Claim::kTaken : Claim::kFree;
}

// The candidates are repaired and cut by the item-name rules of `rules`; `claim` takes one.
std::string makeUniqueName(FilePath const& rules, std::string const& name, FilePath::UniqueNameMode mode,
                           bool alwaysNumber, bool asFolder,
                           std::function<Claim(std::string const&)> const& claim) {
    auto fix = [&](std::string const& text) {
        return asFolder ? rules.fixFolderName(text, '_') : rules.fixFileName(text, '_');
    };
    // The plain name is tried first unless alwaysNumber is set or it is empty; an empty name goes
    // straight to bare numbers such as "1", "2".
    if (!alwaysNumber && !name.empty()) {
        std::string const candidate = fix(name);
        switch (claim(candidate)) {
        case Claim::kFree: return candidate;
        case Claim::kFailed: return {};
        case Claim::kTaken: break;
        }
    }
    std::string const extension = asFolder ? std::string() : rules.getExtension(name);
    std::string stem = name.substr(0, name.size() - extension.size());
    // Example: if "Report.txt" is taken, the candidates are "Report 1.txt", then "Report 2.txt";
    // with an empty stem no space is added.
    if (!stem.empty()) stem += ' ';
    int number = firstNumber(mode);
    // Each candidate is repaired by fix after numbering; after kMaxUniqueNameTries taken
    // candidates the search ends with an empty string.
    for (int tries = 0; tries < kMaxUniqueNameTries; ++tries, ++number) {
        std::string const candidate = fix(numberedName(stem, number, extension));
        switch (claim(candidate)) {
        case Claim::kFree: return candidate;
        case Claim::kFailed: return {};
        case Claim::kTaken: break;
        }
    }
    return {};
}

std::string makeUniqueName(FilePath const& folder, std::string const& name, FilePath::UniqueNameMode mode,
                           bool alwaysNumber, bool asFolder) {
    return makeUniqueName(folder, name, mode, alwaysNumber, asFolder,
                          [&](std::string const& candidate) { return claimName(folder, candidate, asFolder); });
}

// The file name with the delegate's extension cut off.
std::string withoutExtension(FilePathImpl const& impl, std::string const& name) {
    std::string const extension = impl.getExtension(name);
    return name.substr(0, name.size() - extension.size());
}

} // namespace

// A default path has no implementation, so it is invalid and every name check on it fails.
FilePath::FilePath() = default;

FilePath::FilePath(std::unique_ptr<FilePathImpl> impl) : mImpl(std::move(impl)) {}

// Each copy gets its own clone of the implementation rather than sharing the other's pointer.
FilePath::FilePath(FilePath const& other) : mImpl(other.mImpl ? other.mImpl->clone() : nullptr) {}

FilePath& FilePath::operator=(FilePath const& other) {
    if (this != &other) mImpl.reset(other.mImpl ? other.mImpl->clone() : nullptr);
    return *this;
}

FilePath::~FilePath() = default;

void FilePath::setImpl(std::unique_ptr<FilePathImpl> impl) { mImpl = std::move(impl); }

// ---- Comparison ----

bool FilePath::operator==(FilePath const& other) const {
    // Two invalid paths of the same kind are equal whatever they held; a valid and an invalid one
    // never are.
    if (!sameKind(mImpl.get(), other.mImpl.get())) return false;
    bool const valid = isValid();
    bool const otherValid = other.isValid();
    if (!valid && !otherValid) return true;
    if (valid != otherValid) return false;
    return *mImpl == *other.mImpl;
}

bool FilePath::operator!=(FilePath const& other) const { return !(*this == other); }

bool FilePath::operator<(FilePath const& other) const {
    if (!sameKind(mImpl.get(), other.mImpl.get())) return false;
    bool const valid = isValid();
    bool const otherValid = other.isValid();
    if (!valid && !otherValid) return false;
    // Invalid sorts before valid; paths of different kinds are not less than each other in either
    // direction.
    if (valid != otherValid) return !valid;
    return *mImpl < *other.mImpl;
}

// ---- State ----

bool FilePath::isValid() const { return mImpl && mImpl->isValid(); }

void FilePath::makeInvalid() {
    if (mImpl) mImpl->makeInvalid();
}

void FilePath::setMode(Mode mode) {
    if (mImpl) mImpl->setMode(mode);
}

// Without an implementation kModeCached is reported and setMode does nothing.
FilePath::Mode FilePath::getMode() const { return mImpl ? static_cast<Mode>(mImpl->getMode()) : kModeCached; }

void FilePath::synchronize() const {
    if (mImpl) mImpl->synchronize();
}

std::shared_ptr<Formattable> FilePath::getLastError() const {
    return mImpl ? mImpl->getLastError() : std::shared_ptr<Formattable>();
}

std::string FilePath::getAsString() const { return isValid() ? mImpl->getAsString() : std::string(); }

// ---- Navigation ----

FilePath FilePath::toFile(std::string const& name) const {
    FilePath result(*this);
    if (!isValid()) return result;
    // A rejected name yields an invalid copy rather than the unchanged path, so the caller can
    // detect it.
    if (!mImpl->isValidFileName(name)) {
        result.makeInvalid();
        return result;
    }
    if (isSymbolicLink()) {
        // A link to a folder is followed; a link to a file (or a dangling one) names the link's sibling.
        result.mImpl->resolveSymbolicLink();
        if (!result.isValid() || result.mImpl->isFile()) result = *this;
    }
    result.mImpl->toFile(name);
    return result;
}

FilePath FilePath::toFolder(std::string const& name) const {
    FilePath result(*this);
    if (!isValid()) return result;
    if (!mImpl->isValidFolderName(name)) {
        result.makeInvalid();
        return result;
    }
    if (isSymbolicLink()) {
        result.mImpl->resolveSymbolicLink();
        // Same link rule as toFile: only a link that resolves to a folder is descended into.
        if (!result.isValid() || result.mImpl->isFile()) result = *this;
    }
    result.mImpl->toFolder(name);
    return result;
}

FilePath FilePath::toParentFolder() const {
    FilePath result(*this);
    if (isValid()) result.mImpl->toParentFolder();
    return result;
}

FilePath FilePath::toEnclosingFolderOfFile() const {
    FilePath result(*this);
    if (isValid()) result.mImpl->toEnclosingFolderOfFile();
    return result;
}

FilePath FilePath::resolveSymbolicLink() const {
    FilePath result(*this);
    if (isValid()) result.mImpl->resolveSymbolicLink();
    return result;
}

// ---- Queries ----

bool FilePath::isFolder() const {
    if (!isValid()) return false;
    // A symbolic link reports the type of its target; a dangling link is neither folder nor file.
    if (!mImpl->isSymbolicLink()) return mImpl->isFolder();
    FilePath const resolved = resolveSymbolicLink();
    return resolved.isValid() && resolved.mImpl->isFolder();
}

bool FilePath::isFile() const {
    if (!isValid()) return false;
    if (!mImpl->isSymbolicLink()) return mImpl->isFile();
    FilePath const resolved = resolveSymbolicLink();
    return resolved.isValid() && resolved.mImpl->isFile();
}

bool FilePath::isSymbolicLink() const { return isValid() && mImpl->isSymbolicLink(); }

bool FilePath::isAbsolute() const { return isValid() && mImpl->isAbsolute(); }

bool FilePath::isRelative() const { return isValid() && !mImpl->isAbsolute(); }

bool FilePath::doesExist() const { return isValid() && mImpl->doesExist(); }

bool FilePath::doesSubFolderExist(std::string const& name) const {
    if (!isValid()) return false;
    FilePath const folder = isSymbolicLink() ? resolveSymbolicLink() : *this;
    return folder.isValid() && folder.mImpl->doesSubFolderExist(name);
}

std::vector<std::string> FilePath::getFolderPathElements() const {
    return isValid() ? mImpl->getFolderPathElements() : std::vector<std::string>();
}

std::string FilePath::getFileName() const { return isValid() ? mImpl->getFileName() : std::string(); }

std::string FilePath::getFolderName() const { return isValid() ? mImpl->getFolderName() : std::string(); }

URLFilePath FilePath::getSymbolicLink() const {
    // A non-link gets an invalid URLFilePath, not an empty valid one.
    if (isValid() && mImpl->isSymbolicLink()) return mImpl->getSymbolicLink();
    URLFilePath result;
    result.makeInvalid();
    return result;
}

// ---- Combination ----

FilePath FilePath::join(FilePath const& folder, FilePath const& relative) {
    FilePath result(folder);
    // The relative part must be valid and not absolute; an invalid folder is returned unchanged.
    if (!relative.isValid() || relative.mImpl->isAbsolute()) {
        result.makeInvalid();
        return result;
    }
    if (result.isValid()) result.mImpl->join(*relative.mImpl);
    return result;
}

FilePath FilePath::join(FilePath const& relative) const { return join(*this, relative); }

FilePath FilePath::split(FilePath const& path, FilePath const& base) const {
    FilePath result(*this);
    // This path only fixes the kind of the result and must itself be relative; path and base must
    // share a kind.
    if (!isValid() || mImpl->isAbsolute() || !path.isValid() || !base.isValid() ||
        !sameKind(path.mImpl.get(), base.mImpl.get())) {
        result.makeInvalid();
        return result;
    }
    // Start from the empty path of this kind.
    if (auto* relative = dynamic_cast<RelativeFilePathImpl*>(result.mImpl.get())) {
        *relative = RelativeFilePathImpl();
    } else if (auto* url = dynamic_cast<URLFilePathImpl*>(result.mImpl.get())) {
        *url = URLFilePathImpl();
    } else {
        // Only relative and URL implementations can hold a split result; other kinds give an
        // invalid path.
        result.makeInvalid();
        return result;
    }
    path.mImpl->split(*base.mImpl, *result.mImpl);
    return result;
}

FilePath FilePath::intersect(FilePath const& other) const {
    FilePath result(*this);
    // Both paths must be valid, absolute and of the same kind, otherwise the copy is made invalid.
    if (!isValid() || !other.isValid() || !mImpl->isAbsolute() || !other.mImpl->isAbsolute() ||
        !sameKind(mImpl.get(), other.mImpl.get())) {
        result.makeInvalid();
        return result;
    }
    result.mImpl->intersect(*other.mImpl);
    return result;
}

bool FilePath::encloses(FilePath const& other) const {
    if (!isValid() || !isFolder()) return false;
    FilePath const way = RelativeFilePath().split(other, *this);
    if (!way.isValid()) return false;
    std::vector<std::string> const elements = way.getFolderPathElements();
    // join reads an empty element as a step to the parent, so a way that begins with one leaves
    // this folder; a way with no elements stays inside it.
    return elements.empty() || !elements.front().empty();
}

void FilePath::convert(FilePath const& other) {
    if (!mImpl) return;
    if (other.isValid()) {
        // Conversion is tried from both sides: this implementation reading other, then other
        // writing into this; if neither succeeds, this path becomes invalid.
        if (mImpl->convertFrom(*other.mImpl)) return;
        if (other.mImpl->convertInto(*mImpl)) return;
    }
    mImpl->makeInvalid();
}

// ---- Names ----

bool FilePath::isValidFileName(std::string const& name) const { return mImpl && mImpl->isValidFileName(name); }

bool FilePath::isValidFolderName(std::string const& name) const {
    return mImpl && mImpl->isValidFolderName(name);
}

bool FilePath::isValidExtension(std::string const& extension) const {
    return mImpl && mImpl->isValidExtension(extension);
}

std::string FilePath::fixFileName(std::string const& name, char replacement) const {
    // Without an implementation the name comes back unrepaired.
    return mImpl ? mImpl->fixFileName(name, replacement) : name;
}

std::string FilePath::fixFolderName(std::string const& name, char replacement) const {
    return mImpl ? mImpl->fixFolderName(name, replacement) : name;
}

std::string FilePath::fixExtension(std::string const& extension, char replacement) const {
    return mImpl ? mImpl->fixExtension(extension, replacement) : extension;
}

std::string FilePath::getExtension(std::string const& name) const {
    return mImpl ? mImpl->getExtension(name) : std::string();
}

std::string FilePath::getExtension() const {
    return isValid() ? mImpl->getExtension(mImpl->getFileName()) : std::string();
}

std::string FilePath::getFileNameWithoutExtension() const {
    return isValid() ? withoutExtension(*mImpl, mImpl->getFileName()) : std::string();
}

std::string FilePath::getFileNameWithoutExtension(std::string const& name) const {
    return mImpl ? withoutExtension(*mImpl, name) : name;
}

FilePath FilePath::replaceExtension(std::string const& extension) const {
    // Folders and invalid paths return unchanged; an extension the rules reject gives an invalid
    // copy.
    if (!isValid() || !isFile()) return *this;
    if (!mImpl->isValidExtension(extension)) {
        FilePath result(*this);
        result.makeInvalid();
        return result;
    }
    // The new extension is appended directly to the stem, with nothing inserted between them.
    return toFile(withoutExtension(*mImpl, getFileName()) + extension);
}

std::string FilePath::replaceExtension(std::string const& name, std::string const& extension) const {
    return getFileNameWithoutExtension(name) + extension;
}

void FilePath::normalize() {
    if (isValid()) mImpl->normalize();
}

std::string FilePath::makeUniqueFileName(std::string name, UniqueNameMode mode, bool alwaysNumber) const {
    FilePath folder(*this);
    // Called on a file, the name is made in the file's enclosing folder; if that is not a folder,
    // the result is empty.
    if (isValid() && !isFolder()) folder = toEnclosingFolderOfFile();
    if (!folder.isFolder()) return {};
    return makeUniqueName(folder, name, mode, alwaysNumber, false);
}

std::string FilePath::makeUniqueFolderName(std::string name, UniqueNameMode mode, bool alwaysNumber) const {
    if (!isFolder()) return {};
    return makeUniqueName(*this, name, mode, alwaysNumber, true);
}

std::string makeUniqueFileName(std::string const& folderText, std::string const& name, FilePath::UniqueNameMode mode,
                               bool alwaysNumber) {
    // Only absolute POSIX folder text is accepted; a missing closing "/" is added before names are
    // appended.
    if (folderText.empty() || folderText.front() != '/') return {};
    std::string const folder = folderText.back() == '/' ? folderText : folderText + "/";
    // A default OSFilePath serves only as the source of native naming rules.
    OSFilePath const rules;
    return makeUniqueName(rules, name, mode, alwaysNumber, false, [&](std::string const& candidate) {
        return claimNativeName(rules, folder, candidate, false);
    });
}

std::string makeUniqueFileName(int folder, std::string const& name, FilePath::UniqueNameMode mode,
                               bool alwaysNumber, int& file) {
    // file stays -1 whenever the result is empty; on success it is an open descriptor, created
    // with mode 0600 without following links, that the caller must close.
    file = -1;
    if (folder < 0) return {};
    OSFilePath const rules;
    return makeUniqueName(rules, name, mode, alwaysNumber, false, [&](std::string const& candidate) {
        if (!rules.isValidFileName(candidate)) return Claim::kFailed;
        file = ::openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file >= 0) return Claim::kFree;
        return errno == EEXIST ? Claim::kTaken : Claim::kFailed;
    });
}

void FilePath::getCommonPartFromNames(std::vector<FilePath*> paths, std::string& commonStart,
                                      std::string& commonEnd) {
    commonStart.clear();
    commonEnd.clear();
    // No paths gives two empty strings; a single path gives its whole stem as commonStart.
    if (paths.empty()) return;
    if (paths.size() == 1) {
        commonStart = paths.front()->getFileNameWithoutExtension();
        return;
    }
    std::vector<std::wstring> names;
    for (FilePath const* path : paths) names.push_back(UTFSupport::UTF8ToWide(path->getFileNameWithoutExtension()));
    std::wstring start;
    std::wstring end;
    // Example: "IMG_01" and "IMG_02" share starts down to "IMG_0" while their ends differ, leaving
    // "1" and "2"; the loop stops once the first name has fewer than two characters, giving
    // commonStart "IMG_0" and an empty commonEnd.
    while (names.front().size() >= 2) {
        wchar_t const first = names.front().front();
        wchar_t const last = names.front().back();
        bool allBegin = true;
        bool allEnd = true;
        bool someShort = false;
        for (std::size_t i = 1; i < names.size(); ++i) {
            std::wstring const& other = names[i];
            allBegin = allBegin && !other.empty() && other.front() == first;
            allEnd = allEnd && !other.empty() && other.back() == last;
            someShort = someShort || other.size() < 2;
        }
        // A one-character name can give its character to one end only.
        if (allBegin && allEnd && someShort) allEnd = false;
        // Without the rule above, "aa" and "a" would erase the only character of "a" at the start,
        // then pop_back the emptied string.
        if (!allBegin && !allEnd) break;
        if (allBegin) {
            start += first;
            for (std::wstring& name : names) name.erase(0, 1);
        }
        if (allEnd) {
            end.insert(end.begin(), last);
            for (std::wstring& name : names) name.pop_back();
        }
    }
    commonStart = UTFSupport::wideToUTF8(start);
    commonEnd = UTFSupport::wideToUTF8(end);
}

FILE* fopen(FilePath const& path, char const* mode) {
    // Only native POSIX paths are opened; any other kind returns nullptr without touching the file
    // system.
    if (dynamic_cast<Posix::FilePathImpl const*>(path.getImpl()) == nullptr) return nullptr;
    OSFilePath const native(path);
    FILE* const file = fopen(native, mode);
    // The path is synchronized after the attempt, whether or not the open succeeded.
    path.synchronize();
    return file;
}

} // namespace Nimbrel::SystemCore
