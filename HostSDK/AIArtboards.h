// ai::ArtboardList and ai::ArtboardProperties: the current document's artboards over the Artboard suite
// (sAIArtboard). A list is a snapshot taken at construction; properties are those of one artboard of a list.
// Construction and every query throw ai::Error when the suite is missing or the host refuses (no document, an
// index outside the list); the destructors give the host's objects back and never throw.
#pragma once

#include "HostSDK/AIArtboardSuite.h"
#include "HostSDK/AIError.h"
#include "HostSDK/AIUnicodeString.h"

#include <utility>

namespace ai {

class ArtboardProperties {
public:
    ArtboardProperties() { Error::check(Error::require(sAIArtboard).NewArtboardProperties(&mRef)); }
    ArtboardProperties(ArtboardProperties&& other) noexcept : mRef(std::exchange(other.mRef, nullptr)) {}
    ArtboardProperties(ArtboardProperties const&) = delete;
    ArtboardProperties& operator=(ArtboardProperties const&) = delete;
    ~ArtboardProperties()
    {
        if (mRef != nullptr && sAIArtboard != nullptr) sAIArtboard->DisposeArtboardProperties(mRef);
    }

    UnicodeString getName() const
    {
        UnicodeString name;
        Error::check(Error::require(sAIArtboard).GetArtboardName(mRef, name.getRef()));
        return name;
    }
    // Left, top, right, bottom in points, y up.
    AIDoubleRect getPosition() const
    {
        AIDoubleRect rect{};
        Error::check(Error::require(sAIArtboard).GetArtboardPosition(mRef, &rect));
        return rect;
    }
    AIRealPoint getRulerOrigin() const
    {
        AIRealPoint origin{};
        Error::check(Error::require(sAIArtboard).GetArtboardRulerOrigin(mRef, &origin));
        return origin;
    }

    AIArtboardPropertiesRef getRef() const { return mRef; }

private:
    AIArtboardPropertiesRef mRef = nullptr;
};

class ArtboardList {
public:
    ArtboardList() { Error::check(Error::require(sAIArtboard).GetArtboardList(&mRef)); }
    ArtboardList(ArtboardList const&) = delete;
    ArtboardList& operator=(ArtboardList const&) = delete;
    ~ArtboardList()
    {
        if (mRef != nullptr && sAIArtboard != nullptr) sAIArtboard->ReleaseArtboardList(mRef);
    }

    ASInt32 getCount() const
    {
        ASInt32 count = 0;
        Error::check(Error::require(sAIArtboard).GetArtboardCount(mRef, &count));
        return count;
    }
    ASInt32 getActiveIndex() const
    {
        ASInt32 index = 0;
        Error::check(Error::require(sAIArtboard).GetActiveArtboardIndex(mRef, &index));
        return index;
    }
    ArtboardProperties getArtboardProperties(ASInt32 index) const
    {
        ArtboardProperties properties;
        Error::check(Error::require(sAIArtboard).GetArtboardProperties(mRef, index, properties.getRef()));
        return properties;
    }

private:
    AIArtboardListRef mRef = nullptr;
};

} // namespace ai
