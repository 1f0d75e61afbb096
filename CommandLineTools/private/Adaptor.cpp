/*
 * Copies a locator's string values into mValues once, when the adaptor is made, so later reads
 * never go back to the locator or its ArgumentList.
 */
#include "CommandLineTools/Adaptor.h"

#include "CommandLineTools/DirectArgumentLocator.h"
#include "CommandLineTools/MultiOptionLocator.h"
#include "CommandLineTools/OptionLocator.h"

namespace Nimbrel::CommandLineTools {

Adaptor::Adaptor(DirectArgumentLocator const& locator)
{
    for (std::size_t i = 0; i < locator.getNrOfArguments(); ++i) mValues.push_back(locator.getValue(i));
}

Adaptor::Adaptor(MultiOptionLocator const& locator)
{
    for (std::size_t i = 0; i < locator.getNrOfValues(); ++i) mValues.push_back(locator.getValue(i));
}

Adaptor::Adaptor(OptionLocator const& locator)
{
    // An option given without a value still adds one empty string, so hasValues() reports it as
    // present.
    if (locator.hasOption()) mValues.push_back(locator.getValue());
}

bool Adaptor::hasValues() const { return !mValues.empty(); }

std::vector<std::string> const& Adaptor::getValues() const { return mValues; }

} // namespace Nimbrel::CommandLineTools
