// How every panel-runtime listener of the plug-in runs its work: nothing it throws may reach the runtime.
#pragma once

#include "AIPluginCore/Logging.h"
#include "SystemCore/Exceptions.h"

#include "SystemCore/Logging.h"

#include <exception>
#include <string>

namespace Nimbrel::AIPluginCore {

// The text of the exception being handled, prefixed by its kind as call results name it: "Nimbrel-Exception: ",
// "std-Exception: ", or just "exception" for anything else. Call only inside a catch block.
inline std::string describeCurrentException()
{
    try {
        throw;
    } catch (SystemCore::Exceptions::BaseException const& error) {
        return "Nimbrel-Exception: " + error.what();
    } catch (std::exception const& error) {
        return std::string("std-Exception: ") + error.what();
    } catch (...) {
        return "exception";
    }
}

// Runs `work`; an exception is logged at ERROR, naming the listener, and answered false.
template <typename Work>
bool runListener(char const* listener, Work&& work) noexcept
{
    try {
        work();
        return true;
    } catch (...) {
        try {
            NIMBREL_LOG_ERROR(getLogger(), "listener " << listener << " failed: " << describeCurrentException());
        } catch (...) {
        }
        return false;
    }
}

} // namespace Nimbrel::AIPluginCore
