// The exception of the C++ wrappers over the host's suites: a host call answered a non-zero code, or the suite
// the wrapper needs is not acquired. Plug-in code catches it (or lets its entry point catch it); it never
// crosses into the host.
#pragma once

#include "HostSDK/ASTypes.h"

#include <exception>
#include <string>

namespace ai {

class Error : public std::exception {
public:
    explicit Error(ASErr code) : mCode(code), mText("host error " + std::to_string(code)) {}

    ASErr getCode() const { return mCode; }
    char const* what() const noexcept override { return mText.c_str(); }

    // Throws Error(code) unless code is 0.
    static void check(ASErr code)
    {
        if (code != kNoErr) throw Error(code);
    }
    // Throws Error(kSuiteNotFoundErr) when the suite pointer is null, else returns it.
    template <typename Suite>
    static Suite const& require(Suite const* suite)
    {
        if (suite == nullptr) throw Error(kSuiteNotFoundErr);
        return *suite;
    }

private:
    ASErr mCode;
    std::string mText;
};

} // namespace ai
