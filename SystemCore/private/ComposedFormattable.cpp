/*
 * Builds a message from a localization key and an ordered list of parts: the add overloads turn
 * texts, numbers and string lists into StringFormattable parts, addLocalizable adds a part
 * localized with this object's setup, and format() localizes the key through the
 * LocalizationManager and fills its placeholders with the parts' formatted texts. Every stored
 * part is non-null, because the constructor and add(shared_ptr) refuse null with InvalidObject;
 * format and isEqual dereference each part without a check.
 */
#include "SystemCore/ComposedFormattable.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/LocalizableStringFormattable.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/StringFormattable.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Placeholders.h"

#include <cstdio>

namespace Nimbrel::SystemCore {
namespace {

template <typename Number>
std::string printNumber(char const* format, Number number)
{
    // 128 bytes hold any integer these formats print; snprintf always ends the text with a zero.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

template <typename Strings>
std::string join(Strings const& strings)
{
    // Items are separated by ", ": {"a", "b"} gives "a, b"; a set is joined in its sorted order.
    std::string text;
    for (std::string const& s : strings) {
        if (!text.empty()) text += ", ";
        text += s;
    }
    return text;
}

} // namespace

ComposedFormattable::ComposedFormattable(std::string const& key, std::string const& context)
    : mKey(key), mSetup(context)
{
}

ComposedFormattable::ComposedFormattable(std::string const& key, LocalizationSetup const& setup)
    : mKey(key), mSetup(setup)
{
}

ComposedFormattable::ComposedFormattable(std::string const& key, LocalizationSetup const& setup, Parts const& parts)
    : mKey(key), mSetup(setup), mParts(parts)
{
    // Parts given as a whole do not pass through add(shared_ptr), so they are checked for null
    // here.
    for (auto const& part : mParts)
        if (!part) throw Exceptions::InvalidObject();
}

ComposedFormattable& ComposedFormattable::add(std::string const& text)
{
    mParts.push_back(std::make_shared<StringFormattable>(text));
    return *this;
}

ComposedFormattable& ComposedFormattable::add(std::wstring const& text) { return add(UTFSupport::wideToUTF8(text)); }

ComposedFormattable& ComposedFormattable::add(signed char number) { return add(printNumber("%hhd", number)); }
ComposedFormattable& ComposedFormattable::add(short number) { return add(printNumber("%hd", number)); }
ComposedFormattable& ComposedFormattable::add(int number) { return add(printNumber("%d", number)); }
ComposedFormattable& ComposedFormattable::add(long number) { return add(printNumber("%ld", number)); }
ComposedFormattable& ComposedFormattable::add(long long number) { return add(printNumber("%lld", number)); }
ComposedFormattable& ComposedFormattable::add(unsigned char number) { return add(printNumber("%hhu", number)); }
ComposedFormattable& ComposedFormattable::add(unsigned short number) { return add(printNumber("%hu", number)); }
ComposedFormattable& ComposedFormattable::add(unsigned int number) { return add(printNumber("%u", number)); }
ComposedFormattable& ComposedFormattable::add(unsigned long number) { return add(printNumber("%lu", number)); }
ComposedFormattable& ComposedFormattable::add(unsigned long long number) { return add(printNumber("%llu", number)); }
// Four decimals: 3.14159 gives "3.1416".
ComposedFormattable& ComposedFormattable::add(double number) { return add(printNumber("%.4f", number)); }

ComposedFormattable& ComposedFormattable::add(std::shared_ptr<Formattable> part)
{
    if (!part) throw Exceptions::InvalidObject();
    mParts.push_back(std::move(part));
    return *this;
}

ComposedFormattable& ComposedFormattable::add(std::vector<std::string> const& list) { return add(join(list)); }

ComposedFormattable& ComposedFormattable::add(std::set<std::string> const& set) { return add(join(set)); }

ComposedFormattable& ComposedFormattable::addLocalizable(std::string const& key)
{
    // Built with this object's setup, so the part is localized with the same context and languages
    // as the key.
    mParts.push_back(std::make_shared<LocalizableStringFormattable>(key, mSetup));
    return *this;
}

// The copy holds the same part objects, not clones of them; it is allocated with new and handed to
// the caller.
Formattable* ComposedFormattable::clone() const { return new ComposedFormattable(mKey, mSetup, mParts); }

std::string ComposedFormattable::format() const
{
    return replacePlaceholders(LocalizationManager::getInstance().localize(mKey, mSetup), mParts);
}

std::string ComposedFormattable::replacePlaceholders(std::string const& text, Parts const& parts)
{
    // Placeholder i is filled with the formatted text of part i; each part is formatted only when
    // Placeholders::replace asks for it.
    return Placeholders::replace(text, parts.size(), [&parts](std::size_t i) { return parts[i]->format(); });
}

bool ComposedFormattable::isEqual(Formattable const& other) const
{
    // Equal only to another ComposedFormattable with the same key, setup and number of parts whose
    // parts compare equal pairwise, in order.
    auto const* same = dynamic_cast<ComposedFormattable const*>(&other);
    if (same == nullptr || same->mKey != mKey || !(same->mSetup == mSetup) || same->mParts.size() != mParts.size())
        return false;
    for (std::size_t i = 0; i < mParts.size(); ++i)
        if (*mParts[i] != *same->mParts[i]) return false;
    return true;
}

} // namespace Nimbrel::SystemCore
