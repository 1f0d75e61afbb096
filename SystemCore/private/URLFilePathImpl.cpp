/*
 * Parses, stores and rebuilds URL paths as a protocol, a node, a port, a list of decoded folder
 * names and a file name. Parsing first checks the whole text without touching members, then splits
 * it again, drops dot steps and decodes each name. A leading .. that cannot be removed is kept as
 * an empty element, and makePath writes it back as ../. Conversion to and from native and relative
 * paths, normalization and comparison all work on these fields. File, afp and smb are the
 * protocols that conversion maps onto the local file system.
 */
#include "SystemCore/private/URLFilePathImpl.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/StringFormattable.h"
#include "SystemCore/URLDecoder.h"
#include "SystemCore/URLEncoder.h"
#include "SystemCore/URLFilePath.h"
#include "SystemCore/URLItemNameDelegate.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Posix/FilePathImpl.h"
#include "SystemCore/private/RelativeFilePathImpl.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cctype>
#include <tuple>

namespace Nimbrel::SystemCore {

namespace {

constexpr std::uint32_t kMaxPort = 65535;

// Throws IllegalData on a malformed escape or on bytes that are not UTF-8.
std::string decode(std::string const& text) { return Encodings::URLDecoder().process(text); }

// A port as the C library's atoi reads it (blanks, a sign, the digits up to the first other character;
// none gives 0), but a number outside 0 to 65535 is refused with IllegalData.
std::uint32_t readPort(std::string const& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
        // Checking after each digit keeps the value at most 65535 before the next multiply, so it
        // cannot overflow. 70000 throws at its last digit, 80ab gives 80, and -0 gives 0.
        if (value > kMaxPort) throw Exceptions::IllegalData();
    }
    if (negative && value != 0) throw Exceptions::IllegalData();
    return value;
}

// Splits protocol, node and port off a URL text; `rest` is what follows. Decoding failures and ports out
// of range throw IllegalData.
void splitProtocolAndNode(std::string const& text, std::string& protocol, std::string& node, std::uint32_t& port,
                          std::string& rest) {
    rest = text;
    protocol.clear();
    node.clear();
    port = 0;
    if (text.empty()) return;
    std::size_t const slash = text.find('/');
    std::size_t const colon = text.find(':');
    // With no slash, the text before the first colon is the protocol: mailto:x gives mailto and
    // rest x.
    if (slash == std::string::npos) {
        if (colon != std::string::npos) {
            protocol = decode(text.substr(0, colon));
            rest = text.substr(colon + 1);
        }
        return;
    }
    // A colon after the first slash belongs to the path, so a/b:c has no protocol.
    if (colon != std::string::npos && colon < slash) {
        protocol = decode(text.substr(0, colon));
        rest = text.substr(colon + 1);
    }
    // For localhost, the text up to the next slash is the port and no node is read:
    // localhost:8080/a gives port 8080 and rest /a.
    if (protocol == "localhost") {
        std::size_t const restSlash = rest.find('/');
        if (restSlash == std::string::npos) return;
        port = readPort(rest.substr(0, restSlash));
        rest = rest.substr(restSlash);
        return;
    }
    if (rest.compare(0, 2, "//") == 0) {
        std::size_t const nodeEnd = rest.find('/', 2);
        std::string nodeText;
        if (nodeEnd == std::string::npos) {
            nodeText = rest.substr(2);
            rest.clear();
        } else {
            nodeText = rest.substr(2, nodeEnd - 2);
            rest = rest.substr(nodeEnd);
        }
        std::size_t const nodeColon = nodeText.find(':');
        if (nodeColon != std::string::npos) {
            port = readPort(nodeText.substr(nodeColon + 1));
            node = decode(nodeText.substr(0, nodeColon));
        } else {
            node = decode(nodeText);
        }
    }
    // Without a protocol, a rest that starts with /// or with a single slash before more text is
    // taken as a file URL, such as /a/b.
    if (protocol.empty() &&
        (rest.compare(0, 3, "///") == 0 || (rest.size() >= 2 && rest[0] == '/' && rest[1] != '/'))) {
        protocol = "file";
    }
}

void replaceRepeatedly(std::string& s, std::string const& from, std::string const& to) {
    // The search restarts from the front after every replacement, so a///b collapses to a/b.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from)) s.replace(at, from.size(), to);
}

// Removes "." and "name/.." steps from the path part of a URL text.
std::string removeDotSegments(std::string s) {
    replaceRepeatedly(s, "//", "/");
    while (s.compare(0, 2, "./") == 0) s.erase(0, 2);
    replaceRepeatedly(s, "/./", "/");
    std::size_t const start = 0;
    std::size_t from = start;
    for (std::size_t match = s.find("/../", from); match != std::string::npos; match = s.find("/../", from)) {
        // A leading /../ has no parent to cancel and is kept.
        if (match == 0) {
            from = match + 3;
            continue;
        }
        std::size_t const p = s.rfind('/', match - 1);
        if (p != std::string::npos) {
            // A parent that is itself .. stays, as in /../../x.
            if (s.compare(p, 4, "/../") == 0) {
                from = match + 3;
                continue;
            }
            // The parent step and the .. step become one slash, so /a/b/../c becomes /a/c, and the
            // search restarts from the front.
            s.replace(p, match + 4 - p, "/");
            from = start;
            continue;
        }
        // Leading ../ steps of a relative path are kept. Otherwise the first name and its .. are
        // both dropped, so a/../b becomes b.
        if (s.compare(0, 3, "../") == 0) {
            from = match + 3;
            continue;
        }
        s.erase(0, match + 4);
        from = start;
    }
    return s;
}

bool isDotStep(std::string const& piece) { return piece == "." || piece == ".."; }

// The protocols whose paths convertInto and normalize map onto the local file system.
bool isCopyProtocol(std::string const& protocol) {
    return protocol == "file" || protocol == "afp" || protocol == "smb";
}

} // namespace

URLFilePathImpl::URLFilePathImpl() : FilePathImpl(URLItemNameDelegate::getDefaultInstance()) {}

URLFilePathImpl::URLFilePathImpl(URLFilePathImpl const& other)
    : FilePathImpl(other), mProtocol(other.mProtocol), mNode(other.mNode), mPort(other.mPort),
      mAbsolute(other.mAbsolute), mElements(other.mElements), mFileName(other.mFileName), mValid(other.mValid) {}

URLFilePathImpl& URLFilePathImpl::operator=(URLFilePathImpl const& other) {
    FilePathImpl::operator=(other);
    mProtocol = other.mProtocol;
    mNode = other.mNode;
    mPort = other.mPort;
    mAbsolute = other.mAbsolute;
    mElements = other.mElements;
    mFileName = other.mFileName;
    mValid = other.mValid;
    return *this;
}

URLFilePathImpl::URLFilePathImpl(std::string const& text) : URLFilePathImpl() {
    // First only check that the text can be read.
    try {
        std::string protocol, node, rest;
        std::uint32_t port = 0;
        splitProtocolAndNode(text, protocol, node, port, rest);
        // A protocol followed by anything but a slash, such as http:x, is refused.
        if (!protocol.empty() && !rest.empty() && rest.front() != '/') {
            mValid = false;
            return;
        }
        std::size_t start = 0;
        // Each piece between slashes is decoded and must be a dot step or a valid folder name; the
        // last one may instead be a valid file name.
        while (start <= rest.size()) {
            std::size_t const end = rest.find('/', start);
            bool const last = end == std::string::npos;
            std::string const piece = rest.substr(start, last ? std::string::npos : end - start);
            if (!piece.empty()) {
                std::string const name = decode(piece);
                if (!isDotStep(name) && !isValidFolderName(name) && !(last && isValidFileName(name))) {
                    mValid = false;
                    return;
                }
            }
            if (last) break;
            start = end + 1;
        }
    } catch (Exceptions::Exception const&) {
        mValid = false;
        return;
    }

    std::string rest;
    // The same split already ran without error, so here it is repeated into the members.
    splitProtocolAndNode(text, mProtocol, mNode, mPort, rest);
    rest = removeDotSegments(rest);
    // A protocol or a leading slash makes the path absolute.
    mAbsolute = !mProtocol.empty() || (!rest.empty() && rest.front() == '/');
    if (!rest.empty() && rest.back() != '/') {
        std::size_t const lastSlash = rest.rfind('/');
        std::size_t const nameStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
        mFileName = decode(rest.substr(nameStart));
        rest.erase(nameStart);
    }
    std::size_t start = (mAbsolute && !rest.empty() && rest.front() == '/') ? 1 : 0;
    for (std::size_t slash = rest.find('/', start); slash != std::string::npos; slash = rest.find('/', start)) {
        std::string const piece = rest.substr(start, slash - start);
        // A .. that survived removeDotSegments is stored as an empty element, so ../../x/ gives
        // two empty elements and then x.
        if (!piece.empty()) mElements.push_back(piece == ".." ? std::string() : decode(piece));
        start = slash + 1;
    }
    // An absolute path that would start with .., such as /../a, is invalid.
    if (mAbsolute && !mElements.empty() && mElements.front().empty()) mValid = false;
}

URLFilePathImpl::~URLFilePathImpl() = default;

FilePathImpl* URLFilePathImpl::clone() const { return new URLFilePathImpl(*this); }

bool URLFilePathImpl::operator==(FilePathImpl const& other) const {
    auto const* url = dynamic_cast<URLFilePathImpl const*>(&other);
    // Besides baseEqual, the folders and file name must match, and only another URL implementation
    // can be equal.
    return url != nullptr && baseEqual(other) && mElements == url->mElements && mFileName == url->mFileName;
}

bool URLFilePathImpl::operator!=(FilePathImpl const& other) const { return !(*this == other); }

bool URLFilePathImpl::operator<(FilePathImpl const& other) const {
    auto const* url = dynamic_cast<URLFilePathImpl const*>(&other);
    if (url == nullptr) return false;
    // Orders by protocol, node, port, folders and then file name; against another kind of
    // implementation it is never less.
    return std::tie(mProtocol, mNode, mPort, mElements, mFileName) <
           std::tie(url->mProtocol, url->mNode, url->mPort, url->mElements, url->mFileName);
}

void URLFilePathImpl::synchronize() const {}

std::shared_ptr<Formattable> URLFilePathImpl::getLastError() const {
    return std::make_shared<StringFormattable>(std::string());
}

std::string URLFilePathImpl::getAsString() const { return makePath(true, true); }

bool URLFilePathImpl::isValid() const { return mValid; }

void URLFilePathImpl::makeInvalid() { mValid = false; }

void URLFilePathImpl::toFile(std::string const& name) { mFileName = UTFSupport::makePreComposed(name); }

void URLFilePathImpl::toFolder(std::string const& name) { mElements.push_back(UTFSupport::makePreComposed(name)); }

// An absolute path at its root becomes invalid. A relative path with no folders, or one ending in
// a .. step, gets another empty element. So relative folder a/ goes to an empty list and then to
// ../.
void URLFilePathImpl::toParentFolder() {
    if (mAbsolute) {
        if (mElements.empty()) {
            mValid = false;
        } else {
            mElements.pop_back();
        }
    } else if (mElements.empty() || mElements.back().empty()) {
        mElements.emplace_back();
    } else {
        mElements.pop_back();
    }
}

void URLFilePathImpl::toEnclosingFolderOfFile() { mFileName.clear(); }

void URLFilePathImpl::resolveSymbolicLink() {}

// A native path becomes a file URL whose first folder is the volume name, followed by its folders
// and, for a file or link, its file name. A relative path keeps its folders and file name and
// stays relative. Each result is built fresh and assigned whole, so the node, port and validity of
// the old value do not carry over. Other kinds return false and change nothing.
bool URLFilePathImpl::convertFrom(FilePathImpl const& other) {
    if (auto const* native = dynamic_cast<Posix::FilePathImpl const*>(&other)) {
        URLFilePathImpl fresh;
        fresh.mAbsolute = true;
        fresh.mProtocol = "file";
        fresh.mElements.push_back(UTFSupport::makePreComposed(native->getVolumeName()));
        for (std::string const& element : native->getFolderPathElements()) {
            fresh.mElements.push_back(UTFSupport::makePreComposed(element));
        }
        if (native->isFile() || native->isSymbolicLink()) {
            fresh.mFileName = UTFSupport::makePreComposed(native->getFileName());
        }
        *this = fresh;
        return true;
    }
    if (auto const* relative = dynamic_cast<RelativeFilePathImpl const*>(&other)) {
        URLFilePathImpl fresh;
        fresh.mElements = relative->getFolderPathElements();
        if (relative->isFile()) fresh.mFileName = relative->getFileName();
        *this = fresh;
        return true;
    }
    return false;
}

bool URLFilePathImpl::convertInto(FilePathImpl& other) const {
    if (!mAbsolute) {
        auto* relative = dynamic_cast<RelativeFilePathImpl*>(&other);
        if (relative == nullptr) return false;
        *relative = RelativeFilePathImpl();
        for (std::string const& element : mElements) {
            // A decoded name such as ".." or "a/b" would change where the relative path leads.
            if (!element.empty() && !relative->isValidFolderName(element)) {
                relative->makeInvalid();
                return false;
            }
            relative->toFolder(element);
        }
        if (!mFileName.empty()) {
            if (!relative->isValidFileName(mFileName)) {
                relative->makeInvalid();
                return false;
            }
            relative->toFile(mFileName);
        }
        return true;
    }

    auto* native = dynamic_cast<Posix::FilePathImpl*>(&other);
    // Absolute URLs convert only into native paths, and only for file, afp or smb.
    if (native == nullptr || !isCopyProtocol(mProtocol)) return false;
    if (native->isValid()) native->toEnclosingFolderOfFile();

    std::size_t next = 0;
    bool fileNameUsed = false;
    std::string volumeName;
    if (mElements.empty()) {
        volumeName = mFileName;
        fileNameUsed = true;
    } else {
        volumeName = mElements[next++];
        if (boost::algorithm::iequals(volumeName, "Volumes")) {
            if (next < mElements.size()) {
                volumeName = mElements[next++];
            } else if (!mFileName.empty()) {
                volumeName = mFileName;
                fileNameUsed = true;
            }
        }
    }
    native->toVolume(volumeName);
    if (!native->isValid()) {
        // Not a volume: a folder at the root of the local disk, when the name can be one.
        if (!volumeName.empty() && !native->isValidFolderName(volumeName)) return false;
        // Used only when this root-level path is valid and a folder.
        Posix::FilePathImpl const folder("/" + volumeName + "/", Posix::FilePath::kPOSIXPath);
        if (folder.isValid() && folder.isFolder()) *native = folder;
    }
    if (!native->isValid()) return false;

    for (; next < mElements.size(); ++next) {
        std::string const& element = mElements[next];
        if (!native->isValidFolderName(element)) {
            native->makeInvalid();
            return false;
        }
        native->toFolder(element);
        if (!native->isValid()) return false;
    }
    // A remaining file name that names an existing subfolder becomes a folder step; otherwise it
    // becomes the file.
    if (!fileNameUsed && !mFileName.empty()) {
        if (native->doesSubFolderExist(mFileName)) {
            if (!native->isValidFolderName(mFileName)) {
                native->makeInvalid();
                return false;
            }
            native->toFolder(mFileName);
        } else {
            if (!native->isValidFileName(mFileName)) {
                native->makeInvalid();
                return false;
            }
            native->toFile(mFileName);
        }
    }
    return native->isValid();
}

bool URLFilePathImpl::sameServer(URLFilePathImpl const& other) const {
    return mProtocol == other.mProtocol && mPort == other.mPort && mNode == other.mNode;
}

void URLFilePathImpl::split(FilePathImpl const& base, FilePathImpl& result) const {
    auto const* url = dynamic_cast<URLFilePathImpl const*>(&base);
    // Only a URL base on the same protocol, node and port can be split off; anything else leaves
    // the result invalid.
    if (url == nullptr || !sameServer(*url)) {
        result.makeInvalid();
        return;
    }
    result.baseFolderSplit(*this, base);
}

void URLFilePathImpl::intersect(FilePathImpl const& other) {
    auto const* url = dynamic_cast<URLFilePathImpl const*>(&other);
    // Both paths must also be absolute, or this one becomes invalid.
    if (url == nullptr || !sameServer(*url) || !mAbsolute || !url->mAbsolute) {
        makeInvalid();
        return;
    }
    baseFolderIntersect(other);
}

std::vector<std::string> URLFilePathImpl::getFolderPathElements() const { return mElements; }

// Existence is not checked for URLs: every path reports that it exists, and no subfolder does.
bool URLFilePathImpl::doesExist() const { return true; }

bool URLFilePathImpl::doesSubFolderExist(std::string const&) const { return false; }

std::string URLFilePathImpl::getFileName() const { return mFileName; }

std::string URLFilePathImpl::getFolderName() const { return mElements.empty() ? std::string() : mElements.back(); }

bool URLFilePathImpl::isFolder() const { return mFileName.empty(); }

bool URLFilePathImpl::isFile() const { return !mFileName.empty(); }

bool URLFilePathImpl::isSymbolicLink() const { return false; }

URLFilePath URLFilePathImpl::getSymbolicLink() const {
    URLFilePath result;
    result.makeInvalid();
    return result;
}

bool URLFilePathImpl::isAbsolute() const { return mAbsolute; }

void URLFilePathImpl::normalize() {
    // Absolute file, afp and smb paths go through the native path's normalize and come back as
    // elements and a file name, keeping protocol, node and port. Any other path, or one that will
    // not convert, only has its names precomposed.
    if (mAbsolute && isCopyProtocol(mProtocol)) {
        Posix::FilePathImpl native;
        if (convertInto(native) && native.isValid()) {
            native.normalize();
            URLFilePathImpl normalized;
            normalized.convertFrom(native);
            mElements = normalized.mElements;
            mFileName = normalized.mFileName;
            return;
        }
    }
    for (std::string& element : mElements) {
        if (!element.empty()) element = UTFSupport::makePreComposed(element);
    }
    mFileName = UTFSupport::makePreComposed(mFileName);
}

std::string URLFilePathImpl::makePath(bool withProtocolAndNode, bool withFile) const {
    // An invalid path gives an empty text.
    if (!mValid) return {};
    Encodings::URLEncoder const encoder(false, false);
    std::string text;
    if (mAbsolute) {
        // A localhost path is always written as localhost:port, even when withProtocolAndNode is
        // false.
        if (mProtocol == "localhost") {
            text = "localhost:" + std::to_string(mPort);
        } else if (withProtocolAndNode) {
            text = encoder.process(mProtocol) + "://" + encoder.process(mNode);
            if (mPort != 0) text += ":" + std::to_string(mPort);
        }
        text += '/';
    }
    for (std::size_t i = 0; i < mElements.size(); ++i) {
        std::string const& element = mElements[i];
        if (element.empty()) {
            text += "../";
        } else if (i == 0 && element.size() == 2 && element[1] == ':') {
            text += element + '/';
        } else {
            text += encoder.process(element) + '/';
        }
    }
    if (withFile) text += encoder.process(mFileName);
    return text;
}

} // namespace Nimbrel::SystemCore
