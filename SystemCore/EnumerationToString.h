// The names of an enumeration's values, given as one text split at "/" (the values count from 0 in that
// order), and one selected value: set it by value or by name, read it as a value or as its name.
// A name that matches nothing selects the default value and is marked as not found; nothing is thrown.
// A plain value: each object is used by one thread at a time; build one where a conversion is needed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

// The untyped part of EnumerationToString: values are ints.
class EnumerationToStringBase {
public:
    // `names` split at "/"; `defaultValue` is selected until something else is.
    EnumerationToStringBase(std::string const& names, int defaultValue);

    // Selects the value whose name equals `text`, else the one whose name equals `text` with spaces trimmed
    // from both ends (names are case-sensitive; of equal names the first counts), else the default value.
    // Answers whether a name matched; wasFound() answers the same until the next set.
    bool set(std::string const& text);
    // Selects `value`, which counts as found when it has a name.
    void setValue(int value);

    int getValue() const { return mValue; }
    bool wasFound() const { return mFound; }
    // The selected value's name, else the default value's name, else the first name in name order.
    std::string asString() const;

private:
    std::vector<std::string> mNames;     // by value
    std::map<std::string, int> mValues;  // by name, the first of equal names
    int mDefault;
    int mValue;
    bool mFound = false;
};

template <typename Enumeration>
class EnumerationToString {
public:
    EnumerationToString(std::string const& names, Enumeration defaultValue)
        : mNames(names, static_cast<int>(defaultValue))
    {
    }

    bool set(std::string const& text) { return mNames.set(text); }
    void set(Enumeration value) { mNames.setValue(static_cast<int>(value)); }

    Enumeration get() const { return static_cast<Enumeration>(mNames.getValue()); }
    bool wasFound() const { return mNames.wasFound(); }
    std::string asString() const { return mNames.asString(); }

private:
    EnumerationToStringBase mNames;
};

} // namespace Nimbrel::SystemCore
