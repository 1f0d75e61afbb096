#include "SystemCore/tests/Support/TestSupport.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace Nimbrel::Testing {

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nimbrel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    mPath = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // Make read-only folders that a test left behind removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(mPath, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(mPath, ignored);
}

ScopedEnvironment::ScopedEnvironment(std::string name, std::optional<std::string> const& value)
    : mName(std::move(name))
{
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
    if (::getrlimit(RLIMIT_FSIZE, &mSaved) != 0) return;
    mSaveRead = true;
    mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = mSaved;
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

std::string today()
{
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string readFileBytes(std::filesystem::path const& path)
{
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
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

bool asUser(uid_t uid, gid_t gid, std::vector<gid_t> const& groups, std::filesystem::path const& folder,
            std::function<bool()> const& work)
{
    pid_t const child = ::fork();
    if (child == 0) {
        bool done = false;
        try {
            done = ::chdir(folder.c_str()) == 0 && ::setgroups(groups.size(), groups.data()) == 0 &&
                   ::setgid(gid) == 0 && ::setuid(uid) == 0 && work();
        } catch (std::exception const&) {
        }
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool userCanReach(uid_t uid, gid_t gid, std::filesystem::path const& path, int mode)
{
    return asUser(uid, gid, {gid}, "/", [&] { return ::access(path.c_str(), mode) == 0; });
}

std::filesystem::path folderForOthers(TemporaryFolder const& folder, std::string const& name,
                                      std::filesystem::perms mode)
{
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    std::filesystem::path const inside = folder / name;
    std::filesystem::create_directory(inside);
    std::filesystem::permissions(inside, mode);
    return inside;
}

} // namespace Nimbrel::Testing
