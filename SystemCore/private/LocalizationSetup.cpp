/*
 * Holds a localization setup made of an optional language list and an optional context, each with
 * a flag telling whether it was given. A digest of the list is computed once, when the list is
 * set. Equality and ordering look at the flags and values, and merge fills each part this setup
 * lacks from another setup.
 */
#include "SystemCore/LocalizationSetup.h"

#include <algorithm>

namespace Nimbrel::SystemCore {
namespace {

// Joins the codes in order with no separator, then turns each '-' into '_': {"en-US", "de"} gives
// "en_USde", and an empty list gives an empty text.
std::string makeDigest(std::vector<std::string> const& list)
{
    std::string digest;
    for (auto const& code : list) digest += code;
    std::replace(digest.begin(), digest.end(), '-', '_');
    return digest;
}

} // namespace

LocalizationSetup::LocalizationSetup() = default;

LocalizationSetup::LocalizationSetup(std::vector<std::string> const& languageList)
    : mLanguageListDefined(true), mLanguageList(languageList), mDigest(makeDigest(languageList))
{
}

LocalizationSetup::LocalizationSetup(std::string const& context) : mContextDefined(true), mContext(context) {}

LocalizationSetup::LocalizationSetup(std::vector<std::string> const& languageList, std::string const& context)
    : mLanguageListDefined(true), mLanguageList(languageList), mDigest(makeDigest(languageList)),
      mContextDefined(true), mContext(context)
{
}

LocalizationSetup::LocalizationSetup(LocalizationSetup const& other) = default;
LocalizationSetup& LocalizationSetup::operator=(LocalizationSetup const& other) = default;
LocalizationSetup::~LocalizationSetup() = default;

bool LocalizationSetup::operator==(LocalizationSetup const& other) const
{
    // The digest is left out because it follows from the language list.
    return mLanguageListDefined == other.mLanguageListDefined && mLanguageList == other.mLanguageList &&
           mContextDefined == other.mContextDefined && mContext == other.mContext;
}

bool LocalizationSetup::operator<(LocalizationSetup const& other) const
{
    // An undefined part sorts before a defined one, and differing lists then compare element by
    // element.
    if (mLanguageListDefined != other.mLanguageListDefined) return !mLanguageListDefined;
    if (mLanguageList != other.mLanguageList) return mLanguageList < other.mLanguageList;
    if (mContextDefined != other.mContextDefined) return !mContextDefined;
    return mContext < other.mContext;
}

LocalizationSetup LocalizationSetup::merge(LocalizationSetup const& other) const
{
    // Each part comes from this setup when it is defined here, else from `other`, whether `other`
    // defines it or not; the digest travels with its list.
    LocalizationSetup const& listSource = mLanguageListDefined ? *this : other;
    LocalizationSetup const& contextSource = mContextDefined ? *this : other;
    LocalizationSetup result;
    result.mLanguageListDefined = listSource.mLanguageListDefined;
    result.mLanguageList = listSource.mLanguageList;
    result.mDigest = listSource.mDigest;
    result.mContextDefined = contextSource.mContextDefined;
    result.mContext = contextSource.mContext;
    return result;
}

std::string LocalizationSetup::getLanguageListDigest() const { return mDigest; }

} // namespace Nimbrel::SystemCore
