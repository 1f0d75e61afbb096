// A platform file-layer error code as text: "Macintosh Error: <code>", or "" for 0.
#pragma once

#include "SystemCore/Formattable.h"

namespace Nimbrel::SystemCore::MacOS {

class MacErrorFormattable : public Formattable {
public:
    explicit MacErrorFormattable(int code);

    Formattable* clone() const override;
    std::string format() const override;
    bool isEqual(Formattable const& other) const override;

    int getCode() const { return mCode; }

private:
    int mCode;
};

} // namespace Nimbrel::SystemCore::MacOS
