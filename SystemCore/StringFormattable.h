// A fixed UTF-8 text.
#pragma once

#include "SystemCore/Formattable.h"

#include <string>

namespace Nimbrel::SystemCore {

class StringFormattable : public Formattable {
public:
    explicit StringFormattable(std::string const& text);

    Formattable* clone() const override;
    std::string format() const override;
    // The other is a StringFormattable with a byte-equal text.
    bool isEqual(Formattable const& other) const override;

private:
    std::string mText;
};

} // namespace Nimbrel::SystemCore
