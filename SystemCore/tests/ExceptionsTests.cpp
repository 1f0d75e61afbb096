/*
 * Checks the texts the exception kinds return from what(), and which handlers catch them.
 * ParameterError puts "Parameter Error: " before its argument, even when the argument is empty.
 * The kinds are caught by Exception or BaseException handlers, while an earlier std::exception
 * handler lets them pass.
 */
#include "SystemCore/Exceptions.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <exception>

using namespace Nimbrel::SystemCore::Exceptions;

TEST(Exceptions, TextsOfEachKind)
{
    struct Row {
        std::string text;
        std::string expected;
    };
    Row const rows[] = {
        {Exception().what(), "Generic Core Exception"},
        {Exception("").what(), ""},
        {Exception("disk on fire").what(), "disk on fire"},
        {IllegalData().what(), "Illegal Data"},
        {ImplementationMismatch().what(), "Implementation Mismatch"},
        {InvalidObject().what(), "Invalid Object"},
        {ParameterError().what(), "Parameter Error"},
        {ParameterError("x").what(), "Parameter Error: x"},
        {ParameterError("").what(), "Parameter Error: "},
    };
    for (auto const& row : rows) EXPECT_EQ(row.text, row.expected);
}

TEST(Exceptions, KindsAreCaughtByTheirBasesButNotByStdException)
{
    // The std::exception handler comes first, so a kind derived from it would give "std". The
    // lambda reaches "none" only when the thrower returns without throwing.
    auto catchAs = [](auto thrower) {
        try {
            thrower();
        } catch (std::exception const&) {
            return std::string("std");
        } catch (Exception const& e) {
            return "Exception:" + e.what();
        } catch (BaseException const& e) {
            return "Base:" + e.what();
        }
        return std::string("none");
    };
    EXPECT_EQ(catchAs([] { throw IllegalData(); }), "Exception:Illegal Data");
    EXPECT_EQ(catchAs([] { throw ParameterError("p"); }), "Exception:Parameter Error: p");

    try {
        throw InvalidObject();
    } catch (BaseException const& e) {
        EXPECT_EQ(e.what(), "Invalid Object");
    }
}

TEST(Exceptions, CopiesKeepTheText)
{
    ParameterError original("width");
    // Copying into the base type keeps the text of the derived kind, prefix included.
    Exception copy = original;
    EXPECT_EQ(copy.what(), "Parameter Error: width");
}
