// A translated key whose placeholders "%0", "%1", ... are replaced by the formatted argument parts when it is
// formatted. Parts are shared, not cloned. Appending parts to one object from two threads at once is not
// supported; a finished object may be formatted from any thread.
#pragma once

#include "SystemCore/Formattable.h"
#include "SystemCore/LocalizationSetup.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class ComposedFormattable : public Formattable {
public:
    using Parts = std::vector<std::shared_ptr<Formattable>>;

    // Setup LocalizationSetup(context), no parts.
    ComposedFormattable(std::string const& key, std::string const& context);
    ComposedFormattable(std::string const& key, LocalizationSetup const& setup);
    // Shares the given parts; a null part is refused with InvalidObject.
    ComposedFormattable(std::string const& key, LocalizationSetup const& setup, Parts const& parts);

    // ---- Appending one argument part at the end; each returns this object for chaining.
    ComposedFormattable& add(std::string const& text);
    // Converted to UTF-8; an illegal wide string throws IllegalData and appends nothing.
    ComposedFormattable& add(std::wstring const& text);
    // Numbers are printed as with printf "%hhd", "%hd", "%d", "%ld", "%lld" and their unsigned forms.
    ComposedFormattable& add(signed char number);
    ComposedFormattable& add(short number);
    ComposedFormattable& add(int number);
    ComposedFormattable& add(long number);
    ComposedFormattable& add(long long number);
    ComposedFormattable& add(unsigned char number);
    ComposedFormattable& add(unsigned short number);
    ComposedFormattable& add(unsigned int number);
    ComposedFormattable& add(unsigned long number);
    ComposedFormattable& add(unsigned long long number);
    // Always four decimals ("%.4f").
    ComposedFormattable& add(double number);
    // The part itself, shared; null is refused with InvalidObject and appends nothing.
    ComposedFormattable& add(std::shared_ptr<Formattable> part);
    // One part: the strings joined with ", " (a separator only once the text built so far is not empty).
    ComposedFormattable& add(std::vector<std::string> const& list);
    ComposedFormattable& add(std::set<std::string> const& set);
    // A LocalizableStringFormattable of `key` under this object's setup.
    ComposedFormattable& addLocalizable(std::string const& key);

    Formattable* clone() const override;
    // The translated key with every "%N" (the whole digit run read as N) whose N is below the number of parts
    // replaced by part N's text; other "%" stay as they are, inserted text is never scanned again.
    std::string format() const override;
    // Same kind, byte-equal keys, equal setups, and pairwise equal parts.
    bool isEqual(Formattable const& other) const override;

    std::string const& getKey() const { return mKey; }
    LocalizationSetup const& getSetup() const { return mSetup; }
    Parts const& getParts() const { return mParts; }

    // The placeholder replacement of format() on an already translated text.
    static std::string replacePlaceholders(std::string const& text, Parts const& parts);

private:
    std::string mKey;
    LocalizationSetup mSetup;
    Parts mParts;
};

} // namespace Nimbrel::SystemCore
