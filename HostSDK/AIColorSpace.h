// ai::ColorSpace: one reference to a host colour space, over the Color Space suite (sAIColorSpace). Copies share
// the space and hold a reference each; the destructor gives its reference back and never throws.
// Queries throw ai::Error when the suite is missing, the space is empty or the host refuses.
#pragma once

#include "HostSDK/AIColorSpaceSuite.h"
#include "HostSDK/AIError.h"
#include "HostSDK/AIUnicodeString.h"

#include <utility>

namespace ai {

class ColorSpace {
public:
    enum Family {
        kGray = kAIColorSpaceFamilyGray,
        kRGB = kAIColorSpaceFamilyRGB,
        kCMYK = kAIColorSpaceFamilyCMYK,
        kLab = kAIColorSpaceFamilyLab,
        kSeparation = kAIColorSpaceFamilySeparation,
        kDeviceN = kAIColorSpaceFamilyDeviceN,
        kIndexed = kAIColorSpaceFamilyIndexed,
    };

    // No space.
    ColorSpace() = default;
    // Takes over the reference the host handed out (for example from the Raster suite).
    explicit ColorSpace(AIColorSpaceHandle adopted) : mSpace(adopted) {}
    ColorSpace(ColorSpace const& other) : mSpace(other.mSpace)
    {
        if (mSpace != nullptr) Error::check(Error::require(sAIColorSpace).RetainColorSpace(mSpace));
    }
    ColorSpace(ColorSpace&& other) noexcept : mSpace(std::exchange(other.mSpace, nullptr)) {}
    ColorSpace& operator=(ColorSpace other) noexcept
    {
        std::swap(mSpace, other.mSpace);
        return *this;
    }
    ~ColorSpace()
    {
        if (mSpace != nullptr && sAIColorSpace != nullptr) sAIColorSpace->ReleaseColorSpace(mSpace);
    }

    Family GetFamily() const
    {
        AIColorSpaceFamily family = 0;
        Error::check(suite().GetFamily(mSpace, &family));
        return static_cast<Family>(family);
    }
    int NumColorComponents() const
    {
        ASInt32 count = 0;
        Error::check(suite().GetComponentCount(mSpace, &count));
        return count;
    }
    // The name of colorant `index` (0 .. NumColorComponents() - 1); empty for spaces that name none.
    UnicodeString NthColorant(int index) const
    {
        UnicodeString name;
        Error::check(suite().GetNthColorantName(mSpace, index, name.getRef()));
        return name;
    }

    AIColorSpaceHandle getHandle() const { return mSpace; }

private:
    AIColorSpaceSuite const& suite() const
    {
        if (mSpace == nullptr) throw Error(kBadParameterErr);
        return Error::require(sAIColorSpace);
    }

    AIColorSpaceHandle mSpace = nullptr;
};

} // namespace ai
