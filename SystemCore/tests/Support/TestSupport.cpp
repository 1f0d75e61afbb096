/*
 * Test helpers: guards whose destructors undo what their constructors changed (a temporary folder,
 * one environment variable, the file-size limit), escapers that write text for URLs, XML
 * attributes, properties values and file-name patterns, and whole-file reading, writing and UTF-16
 * conversion. asUser forks a child that takes another user's identity and reports only through its
 * exit status. whyUserCannotReach builds on it, with a pipe that carries the child's reason back
 * to the parent.
 */
#include "SystemCore/tests/Support/TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace Nimbrel::Testing {

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nimbrel-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the string names the created folder
    // afterwards; the folder is made with access for its owner only.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    mPath = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // Every step takes this error code so the destructor never throws; whatever cannot be removed
    // is left behind silently.
    std::error_code ignored;
    // Make read-only folders that a test left behind removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(mPath, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Symlinked folders are skipped because permissions would follow the link and change a
        // folder outside this one.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    // The loop visits only what lies inside, so the top folder is opened separately.
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(mPath, ignored);
}

ScopedEnvironment::ScopedEnvironment(std::string name, std::optional<std::string> const& value)
    : mName(std::move(name))
{
    // The old value is kept only if there was one; a variable that was unset is unset again by the
    // destructor, not set to empty.
    if (char const* old = std::getenv(mName.c_str())) mOld = old;
    if (value)
        ::setenv(mName.c_str(), value->c_str(), 1);
    else
        ::unsetenv(mName.c_str());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (mOld)
        ::setenv(mName.c_str(), mOld->c_str(), 1);
    else
        ::unsetenv(mName.c_str());
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes)
{
    // When the current limit cannot be read, nothing is changed and the destructor does nothing.
    if (::getrlimit(RLIMIT_FSIZE, &mSaved) != 0) return;
    mSaveRead = true;
    // Writing past the limit raises SIGXFSZ, whose default action ends the process; while it is
    // ignored, the write fails with EFBIG instead.
    mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = mSaved;
    // Only the soft limit is lowered, so an unprivileged process can raise it back to the saved
    // value.
    tight.rlim_cur = bytes;
    mSet = ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    if (!mSaveRead) return;
    ::setrlimit(RLIMIT_FSIZE, &mSaved);
    std::signal(SIGXFSZ, mPreviousHandler);
}

std::optional<std::filesystem::path> corpusFolder()
{
    char const* shared = std::getenv("NIMBREL_SHARED_DIR");
    if (shared == nullptr || *shared == '\0') return std::nullopt;
    std::filesystem::path folder = std::filesystem::path(shared) / "pdf-corpus";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    return std::filesystem::canonical(folder, error);
}

std::string urlPath(std::string const& path, HexDigits digits)
{
    // Every byte that is not an ASCII letter, a digit or one of -._~/ becomes %XX. A space (0x20)
    // becomes %20, and byte 0xC3 becomes %C3 or %c3, depending on `digits`.
    char const* const kHex = digits == HexDigits::kUpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string url;
    for (unsigned char const byte : path) {
        bool const letterOrDigit =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        bool const kept = letterOrDigit || std::string_view("-._~/").find(static_cast<char>(byte)) != std::string_view::npos;
        if (kept) {
            url += static_cast<char>(byte);
        } else {
            url += '%';
            // The high half comes first: 0xC3 >> 4 is 12, giving C, then 0xC3 & 0xF is 3.
            url += kHex[byte >> 4];
            url += kHex[byte & 0xF];
        }
    }
    return url;
}

std::string today()
{
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    // The ten characters and the terminator fit the buffer; the date is local, not UTC.
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string inXMLAttribute(std::string const& text)
{
    std::string written;
    for (char const c : text) {
        switch (c) {
        case '&': written += "&amp;"; break;
        case '<': written += "&lt;"; break;
        case '>': written += "&gt;"; break;
        case '"': written += "&quot;"; break;
        case '\'': written += "&apos;"; break;
        // A parser turns each of these into a blank in an attribute; a reference keeps it.
        case '\t': written += "&#9;"; break;
        case '\n': written += "&#10;"; break;
        case '\r': written += "&#13;"; break;
        default: written += c;
        }
    }
    return written;
}

std::string inPropertiesValue(std::string const& text)
{
    std::string written;
    for (char const c : text) {
        // The reader drops the blanks at a value's start; an "=" or ":" there may be taken for the separator and a
        // "#" or "!" for a comment where the value starts its line. Escaped, each reads as itself.
        bool const special = c == '\\' || (written.empty() && std::string(" \t\f=:#!").find(c) != std::string::npos);
        // Line breaks become \n and \r, so the value stays on one line. Only the very first
        // character counts as leading, so "#a\b" becomes "\#a\\b".
        if (c == '\n')
            written += "\\n";
        else if (c == '\r')
            written += "\\r";
        else
            written += special ? std::string("\\") + c : std::string(1, c);
    }
    return written;
}

std::string inFileNamePattern(std::string const& text)
{
    std::string written;
    // A doubled % reads as one literal percent, so "50%" becomes "50%%".
    for (char const c : text) written += c == '%' ? std::string("%%") : std::string(1, c);
    return written;
}

std::string backslashesDoubled(std::string const& text)
{
    std::string doubled;
    // A single backslash becomes two, so C:\x becomes C:\\x.
    for (char const c : text) doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return doubled;
}

std::string readFileBytes(std::filesystem::path const& path)
{
    // Binary mode keeps the bytes as they are; an empty file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFileBytes(std::filesystem::path const& path, std::string const& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The check comes after close, so a failure to flush is reported too; a file that could not be
    // opened fails the same way.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string inUTF16(std::string const& xml, bool bigEndian, bool byteOrderMark, std::string const& encoding)
{
    std::string text = xml;
    std::string const declared = "encoding=\"UTF-8\"";
    // Only the first declaration spelled exactly encoding="UTF-8" is renamed; other spellings are
    // left as they are.
    if (std::size_t const at = text.find(declared); at != std::string::npos)
        text.replace(at, declared.size(), "encoding=\"" + encoding + "\"");
    iconv_t const converter = ::iconv_open(bigEndian ? "UTF-16BE" : "UTF-16LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no UTF-16 converter");
    // The endian-named iconv encodings write no mark, so it is prepended here by hand.
    std::string result(byteOrderMark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "");
    // A one-byte sequence gives two bytes and a four-byte sequence gives four, so twice the input
    // always suffices.
    std::string units(2 * text.size() + 2, '\0'); // a UTF-8 sequence is never shorter than its UTF-16 units
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* out = units.data();
    std::size_t outLeft = units.size();
    std::size_t const converted = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    ::iconv_close(converter);
    // Invalid or truncated UTF-8 makes iconv fail, and the error names the unconverted text.
    if (converted == static_cast<std::size_t>(-1)) throw std::runtime_error("not UTF-8: " + xml);
    // outLeft is the unused room, so the written part is the size minus outLeft: "<a/>" (4 bytes)
    // fills 8 of the 10.
    return result + units.substr(0, units.size() - outLeft);
}

bool asUser(uid_t uid, gid_t gid, std::vector<gid_t> const& groups, std::filesystem::path const& folder,
            std::function<bool()> const& work)
{
    // Changing identity happens only in the child; the calling process keeps its own.
    pid_t const child = ::fork();
    if (child == 0) {
        bool done = false;
        try {
            // The folder is entered as the user: the superuser would enter it where the user could not.
            done = ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 &&
                   ::chdir(folder.c_str()) == 0 && work();
        } catch (std::exception const&) {
        }
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    // A failed fork gives -1 and so false; the answer is false too when the work fails, throws or
    // the child dies by a signal.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

// Why the calling user cannot use `path` as the access(2) `mode` asks: the first folder on the way that it may not
// search, else the system's reason; "" when it can.
std::string whyCannotUse(std::filesystem::path const& path, int mode)
{
    if (::access(path.c_str(), mode) == 0) return std::string();
    // errno is saved because the access calls below overwrite it.
    int const error = errno;
    std::filesystem::path above;
    // Each folder from the root down is tested for search; for /a/b/file that is /, then /a, then
    // /a/b.
    for (auto const& part : path.parent_path()) {
        above /= part;
        if (::access(above.c_str(), X_OK) != 0)
            return "a folder above it, " + above.string() + ", is closed to others";
    }
    return std::strerror(error);
}

} // namespace

std::optional<std::string> whyUserCannotReach(uid_t uid, gid_t gid, std::vector<gid_t> const& groups,
                                              std::vector<UserNeed> const& needs)
{
    // The user asks from the root folder, so a relative path is made absolute here first.
    std::vector<std::filesystem::path> paths;
    for (UserNeed const& need : needs) paths.push_back(std::filesystem::absolute(need.path));
    // The user's answer comes back through a pipe; it is short enough never to fill it.
    int ends[2];
    // O_CLOEXEC keeps the pipe ends out of any program that a child later executes.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe to ask user " + std::to_string(uid));
    // The child runs from / as the user and writes only the first need it cannot meet, then ends.
    bool const asked = asUser(uid, gid, groups, "/", [&] {
        for (std::size_t i = 0; i < needs.size(); ++i) {
            std::string const why = whyCannotUse(paths[i], needs[i].mode);
            if (why.empty()) continue;
            std::string const notice =
                "user " + std::to_string(uid) + " cannot reach " + needs[i].path.string() + ": " + why;
            return ::write(ends[1], notice.data(), notice.size()) == static_cast<ssize_t>(notice.size());
        }
        return true;
    });
    ::close(ends[1]);
    // The parent's write end was closed above and the child has already been waited for, so read
    // reaches end of file after the notice instead of blocking.
    std::string notice;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        notice.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    // If the child could not become the user or failed to write, the result is this notice,
    // whatever it sent.
    if (!asked) return "the test cannot become user " + std::to_string(uid) + " here";
    if (notice.empty()) return std::nullopt;
    return notice;
}

std::filesystem::path folderForOthers(TemporaryFolder const& folder, std::string const& name,
                                      std::filesystem::perms mode)
{
    // The parent folder gets 0755 so that other users can search through it to reach the inner
    // folder.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    std::filesystem::path const inside = folder / name;
    std::filesystem::create_directory(inside);
    // The mode is set after creation, so the umask cannot narrow it.
    std::filesystem::permissions(inside, mode);
    return inside;
}

} // namespace Nimbrel::Testing
