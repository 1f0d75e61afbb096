// A failed system call's errno value as text: "errno: <value>", or "" for 0.
#pragma once

#include "SystemCore/Formattable.h"

namespace Nimbrel::SystemCore::Unix {

class ErrnoFormattable : public Formattable {
public:
    explicit ErrnoFormattable(int value);

    Formattable* clone() const override;
    std::string format() const override;
    bool isEqual(Formattable const& other) const override;

    int getValue() const { return mValue; }

private:
    int mValue;
};

} // namespace Nimbrel::SystemCore::Unix
