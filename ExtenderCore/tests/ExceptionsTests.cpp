/*
 * Checks the texts of the extender's exceptions and which handlers catch them: an extender
 * exception passes the std::exception and core Exception handlers and reaches the extender or core
 * base handlers.
 */
#include "ExtenderCore/Exceptions.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <exception>

namespace Ext = Nimbrel::ExtenderCore::Exceptions;
namespace Core = Nimbrel::SystemCore::Exceptions;

TEST(ExtenderCoreExceptions, Texts)
{
    EXPECT_EQ(Ext::Exception().what(), "Generic Server Exception");
    // For the plain Exception a given message replaces the default text outright, with no prefix.
    EXPECT_EQ(Ext::Exception("incomplete configuration").what(), "incomplete configuration");
    EXPECT_EQ(Ext::ExecutionFailure().what(), "Execution Failure");
    EXPECT_EQ(Ext::ExecutionFailure("disk").what(), "Execution Failure: disk");
    EXPECT_EQ(Ext::ParameterError().what(), "Parameter Error");
    EXPECT_EQ(Ext::ParameterError("x").what(), "Parameter Error: x");
    EXPECT_EQ(Ext::ParameterError("").what(), "Parameter Error: ");
}

TEST(ExtenderCoreExceptions, CaughtByTheSystemRootButNotByTheFoundationsException)
{
    auto catchAs = [](auto thrower) {
        try {
            thrower();
        } catch (std::exception const&) {
            return std::string("std");
        } catch (Core::Exception const&) {
            return std::string("core");
        } catch (Ext::Exception const& e) {
            // Listed before BaseException so extender types report with "ext:" instead of falling
            // to the broader base handler.
            return "ext:" + e.what();
        } catch (Core::BaseException const& e) {
            return "base:" + e.what();
        }
        return std::string("none");
    };
    EXPECT_EQ(catchAs([] { throw Ext::ParameterError("x"); }), "ext:Parameter Error: x");
    // NoAccess shows the generic default text, not a name of its own.
    EXPECT_EQ(catchAs([] { throw Ext::NoAccess(); }), "ext:Generic Server Exception");

    try {
        throw Ext::ExecutionFailure();
    } catch (Core::BaseException const& e) {
        EXPECT_EQ(e.what(), "Execution Failure");
    }
}
