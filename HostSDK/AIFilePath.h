// ai::FilePath: a host file path owned by this object, over the File Path suite (sAIFilePath); read and
// written as a file URL text or as a platform file record.
// Construction asks the host for a path and throws ai::Error when the suite is missing or the host refuses;
// the destructor gives the path back and never throws.
#pragma once

#include "HostSDK/AIError.h"
#include "HostSDK/AIFilePathSuite.h"
#include "HostSDK/AIUnicodeString.h"

#include <utility>

namespace ai {

class FilePath {
public:
    // The empty path.
    FilePath() { Error::check(Error::require(sAIFilePath).NewFilePath(&mRef)); }
    explicit FilePath(SPPlatformFileSpecification const& file) : FilePath()
    {
        Error::check(sAIFilePath->SetFromPlatformSpecification(mRef, &file));
    }
    // A copy of the path behind a host handle (for example the notify data of a write notifier).
    explicit FilePath(AIFilePathRef path) : FilePath() { Error::check(sAIFilePath->CopyFilePath(path, mRef)); }
    FilePath(FilePath const& other) : FilePath(other.mRef) {}
    FilePath(FilePath&& other) noexcept : mRef(std::exchange(other.mRef, nullptr)) {}
    FilePath& operator=(FilePath other) noexcept
    {
        std::swap(mRef, other.mRef);
        return *this;
    }
    ~FilePath()
    {
        if (mRef != nullptr && sAIFilePath != nullptr) sAIFilePath->DisposeFilePath(mRef);
    }

    // The path named by a file URL ("file:///folder/name.ai", percent-encoded).
    static FilePath fromURL(UnicodeString const& url)
    {
        FilePath path;
        Error::check(sAIFilePath->SetFromURL(path.mRef, url.getRef()));
        return path;
    }
    UnicodeString getAsURL() const
    {
        UnicodeString url;
        Error::check(Error::require(sAIFilePath).GetAsURL(mRef, url.getRef()));
        return url;
    }
    SPPlatformFileSpecification getPlatformSpecification() const
    {
        SPPlatformFileSpecification file{};
        Error::check(Error::require(sAIFilePath).GetAsPlatformSpecification(mRef, &file));
        return file;
    }
    bool isEmpty() const
    {
        ASBoolean empty = true;
        Error::check(Error::require(sAIFilePath).IsEmpty(mRef, &empty));
        return empty != 0;
    }
    bool operator==(FilePath const& other) const
    {
        ASBoolean equal = false;
        Error::check(Error::require(sAIFilePath).IsEqual(mRef, other.mRef, &equal));
        return equal != 0;
    }

    // The host handle, for suite calls; valid while this object lives. Null only after a move.
    AIFilePathRef getRef() const { return mRef; }

private:
    AIFilePathRef mRef = nullptr;
};

} // namespace ai
