// A host array (index -> typed entry), as stored in dictionaries, with typed access.
// Ownership and sharing as for Dictionary: one counted host reference per wrapper, copies share the array.
// Errors: a missing entry throws Exceptions::IncompleteAIObject, an entry of another type
// Exceptions::IncompatibleAIDataType, writing beyond the end Exceptions::ParameterError (arrays do not grow by
// writing: use adjustLength or set first). Host main thread only.
#pragma once

#include "HostSDK/AIDocumentTypes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {

class Dictionary;

class Array {
public:
    // A new empty host array (null when the host refuses).
    Array();
    Array(Array const& other);
    // Takes over the caller's reference (adds none).
    explicit Array(AIArrayRef array);
    ~Array();
    Array& operator=(Array const& other);

    // The reference with one host reference added for the caller, who releases it; null when null.
    AIArrayRef getAIArrayRef() const;
    bool isNull() const { return mRef == nullptr; }
    // A new array cloned by the host from this one; a new empty one for a null array or a refusal.
    Array clone() const;
    // Debug dump of the entries, one line each ("0: ..."), nested entries indented by two more blanks.
    void toStream(FILE* file, std::string const& indent) const;

    // The host's entry count (0 when the host cannot say).
    long size() const;
    // Deletes entries from the end while there are more than n, then appends new entries until there are n.
    void adjustLength(unsigned long n);
    // The array becomes exactly these values, as real entries.
    void set(std::vector<double> const& values);
    // Every entry as a number; an entry that is neither an integer nor a real throws IncompatibleAIDataType.
    std::vector<double> asVectorOfDoubles() const;

    Dictionary entryAsDictionary(unsigned long index) const;
    double entryAsDouble(unsigned long index) const;
    // Store at an existing index; a null dictionary throws ParameterError.
    void setEntry(unsigned long index, Dictionary& value);
    void setEntry(unsigned long index, double value);

private:
    AIArrayRef mRef = nullptr;
};

} // namespace Nimbrel::AIPluginCore
