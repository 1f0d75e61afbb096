// A piece of user-visible text produced only when somebody asks for it (a fixed string, a key translated at
// that moment, a translated key with arguments, an error code). Because translation happens in format(), one
// object reads in whatever language is selected when it is shown.
// Not copyable: shared as std::shared_ptr<Formattable>, copied with clone() (the caller owns the copy).
// Formattables hold no locks; a finished one may be formatted from any thread.
#pragma once

#include <string>

namespace Nimbrel::SystemCore {

class Formattable {
public:
    virtual ~Formattable() = default;
    Formattable(Formattable const&) = delete;
    Formattable& operator=(Formattable const&) = delete;

    // A new object of the same kind and content, owned by the caller.
    virtual Formattable* clone() const = 0;
    // The text, UTF-8.
    virtual std::string format() const = 0;
    // Whether `other` is of this kind with the same content.
    virtual bool isEqual(Formattable const& other) const = 0;

    // False when the dynamic types differ, else isEqual(other).
    bool operator==(Formattable const& other) const;
    bool operator!=(Formattable const& other) const { return !(*this == other); }

protected:
    Formattable() = default;
};

} // namespace Nimbrel::SystemCore
