/*
 * Finds whether a single option is in force and its value. The value is either attached to the
 * name (kAttached) or is the following argument (kSeparate). Disable names switch the option off
 * again. addOption and addDisableOption force a new scan on the next query.
 */
#include "CommandLineTools/OptionLocator.h"

#include "CommandLineTools/private/NameList.h"

namespace Nimbrel::CommandLineTools {

OptionLocator::OptionLocator(ArgumentList const& arguments, Separators separators)
    : mArguments(arguments), mSeparators(separators)
{
}

OptionLocator::OptionLocator(ArgumentList const& arguments, std::string const& names, Separators separators)
    : mArguments(arguments), mNames(NameList::split(names)), mSeparators(separators)
{
}

OptionLocator::OptionLocator(ArgumentList const& arguments, std::string const& names,
                             std::string const& disableNames, Separators separators)
    : mArguments(arguments)
    , mNames(NameList::split(names))
    , mDisableNames(NameList::split(disableNames))
    , mSeparators(separators)
{
}

void OptionLocator::addOption(std::string const& name)
{
    mNames.insert(name);
    mLocated = false;
}

void OptionLocator::addDisableOption(std::string const& name)
{
    mDisableNames.insert(name);
    mLocated = false;
}

// One pass in argument order, so the last occurrence (of the option or of a disable name) decides.
void OptionLocator::locate() const
{
    if (mLocated) return;
    mFound = false;
    mValue.clear();
    auto const& arguments = mArguments.getAllArguments();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (mSeparators == kAttached) {
            if (auto value = NameList::matchAttached(arguments[i], mNames)) {
                mFound = true;
                mValue = *value;
            }
        } else if (mNames.count(arguments[i]) != 0) {
            mFound = true;
            mValue.clear();
            // A following argument that starts with "-" is left alone, so the value stays empty.
            // Otherwise the argument is consumed and the loop skips it.
            if (i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0) mValue = arguments[++i];
        }
        // This check runs on the consumed value too: with name "-a" and disable name "off", {"-a",
        // "off"} ends switched off. An argument that matches both a name and a disable name, such
        // as "-y=2", also ends off.
        if (mDisableNames.count(arguments[i]) != 0) {
            mFound = false;
            mValue.clear();
        }
    }
    mLocated = true;
}

bool OptionLocator::hasOption() const
{
    locate();
    return mFound;
}

std::string OptionLocator::getValue() const
{
    locate();
    return mValue;
}

} // namespace Nimbrel::CommandLineTools
