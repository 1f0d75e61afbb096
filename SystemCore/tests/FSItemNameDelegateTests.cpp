/*
 * Checks the two name delegates. The POSIX one judges, repairs and splits native names, and the
 * URL one accepts every name unchanged. The native rows reject an empty name, "." and "..",
 * colons, slashes, NUL, bytes that are not UTF-8, and names over 255 characters, where a two-byte
 * character counts once. Repairing replaces each offending part with the given character, so that
 * the result passes the same check.
 */
#include "SystemCore/URLItemNameDelegate.h"
#include "SystemCore/private/Posix/FSItemNameDelegate.h"

#include <gtest/gtest.h>

#include <string>

namespace Nimbrel::SystemCore {
namespace {

std::string repeat(std::string const& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(FSItemNameDelegate, JudgesNativeNames) {
    auto const delegate = Posix::FSItemNameDelegate::getDefaultInstance();
    struct Case {
        std::string name;
        bool valid;
    } const cases[] = {
        {"report.pdf", true},
        {"", false},
        {".", false},
        {"..", false},
        {"...", true},
        {"a:b", false},
        {"a/b", false},
        {std::string("a\0b", 3), false},     // NUL would cut the name short at the system call
        {repeat("\xc3\xa9", 255), true},     // 255 characters of two bytes each
        {repeat("a", 256), false},
        {"a\xff" "b", false},
    };
    // File names and folder names follow the same rules here, so each case is checked against
    // both.
    for (Case const& c : cases) {
        EXPECT_EQ(delegate->isValidFileName(c.name), c.valid) << c.name;
        EXPECT_EQ(delegate->isValidFolderName(c.name), c.valid) << c.name;
    }
    // An extension must begin with a dot and must be more than dots.
    EXPECT_TRUE(delegate->isValidExtension(".tar.gz"));
    EXPECT_FALSE(delegate->isValidExtension("gz"));
    EXPECT_FALSE(delegate->isValidExtension("."));
    EXPECT_FALSE(delegate->isValidExtension(".."));
}

TEST(FSItemNameDelegate, RepairsNativeNames) {
    auto const delegate = Posix::FSItemNameDelegate::getDefaultInstance();
    struct Case {
        std::string name;
        std::string fixed;
    } const cases[] = {
        {"a:b/c", "a_b_c"},
        {".", "_"},
        {"..", "__"},
        {"", "_"},
        {repeat("x", 300), repeat("x", 255)},
        {"a\xff\xfe" "b", "a_b"},
        {std::string("a\0b", 3), "a_b"},
    };
    // A run of bad bytes such as ff fe becomes a single "_". Each dot of "." or ".." is replaced
    // on its own, and an empty name becomes "_".
    for (Case const& c : cases) {
        EXPECT_EQ(delegate->fixFileName(c.name, '_'), c.fixed) << c.name;
        // Validating the repaired name keeps the repair rules and the validation rules in step.
        EXPECT_TRUE(delegate->isValidFileName(delegate->fixFileName(c.name, '_'))) << c.name;
    }
    EXPECT_EQ(delegate->fixExtension("pdf", '_'), ".pdf");
    EXPECT_EQ(delegate->fixExtension(".pdf", '_'), ".pdf");
    EXPECT_EQ(delegate->fixExtension("", '_'), ".");
    EXPECT_EQ(delegate->fixExtension("a:b", '_'), ".a_b");
    // The leading dot counts toward the 255-character limit, so 300 characters are cut to the dot
    // plus 254.
    EXPECT_EQ(delegate->fixExtension(repeat("x", 300), '_'), "." + repeat("x", 254));
}

TEST(FSItemNameDelegate, FindsExtensions) {
    auto const native = Posix::FSItemNameDelegate::getDefaultInstance();
    auto const url = URLItemNameDelegate::getDefaultInstance();
    struct Case {
        std::string name;
        std::string nativeExtension;
        std::string urlExtension;
    } const cases[] = {
        {"archive.tar.gz", ".gz", ".gz"},
        {"notes.", ".", "."},
        {".profile", "", ".profile"},
        {"photo.JPG", ".JPG", ".JPG"},
        {"README", "", ""},
    };
    // The delegates differ only on a leading dot. Natively ".profile" has no extension, while for
    // URLs the whole name is the extension. A trailing dot gives "." in both.
    for (Case const& c : cases) {
        EXPECT_EQ(native->getExtension(c.name), c.nativeExtension) << c.name;
        EXPECT_EQ(url->getExtension(c.name), c.urlExtension) << c.name;
    }
}

TEST(URLItemNameDelegate, AcceptsEveryName) {
    auto const delegate = URLItemNameDelegate::getDefaultInstance();
    for (std::string const name : {"", "..", "a:b/c", "\xff"}) {
        EXPECT_TRUE(delegate->isValidFileName(name));
        EXPECT_TRUE(delegate->isValidFolderName(name));
        // Fixing a URL name returns it byte for byte, even "\xff" and "..".
        EXPECT_EQ(delegate->fixFileName(name, '_'), name);
    }
    EXPECT_EQ(delegate->fixExtension("pdf", '_'), ".pdf");
    EXPECT_EQ(delegate->fixExtension("", '_'), ".");
    EXPECT_FALSE(delegate->isValidExtension("pdf"));
    // Each delegate kind has its own default instance.
    EXPECT_NE(delegate, Posix::FSItemNameDelegate::getDefaultInstance());
}

} // namespace
} // namespace Nimbrel::SystemCore
