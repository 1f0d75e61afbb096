/*
 * Keeps one process-wide stack of packages and answers path and resource lookups by walking it
 * from the most recently pushed package down. The constructor seeds the stack with one package,
 * chosen from where the executable lives. pushPackage and popPackage add and remove packages on
 * top. The manager owns every package on the stack and deletes it when it is popped or when the
 * manager is destroyed. Each entry carries a flag that tells a lookup whether it may fall through
 * to the package below when that entry has no answer. One mutex guards the stack for each push,
 * pop and lookup.
 */
#include "SystemCore/PackageManager.h"

#include "SystemCore/PredefinedOSFilePaths.h"
#include "SystemCore/RelativeFilePath.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

namespace Nimbrel::SystemCore {

PackageManager* PackageManager::getInstance()
{
    // The acquire load here pairs with the release store below. A thread that sees a non-null
    // pointer therefore also sees the fully constructed manager, and later calls skip the mutex.
    static std::atomic<PackageManager*> sPublished {nullptr};
    static std::unique_ptr<PackageManager> sInstance;
    static boost::mutex instanceMutex;
    if (PackageManager* instance = sPublished.load(std::memory_order_acquire)) return instance;
    boost::mutex::scoped_lock lock(instanceMutex);
    // Checked again under the lock, because another thread may have created the instance between
    // the unlocked load and taking the lock.
    if (!sInstance) {
        sInstance.reset(new PackageManager());
        sPublished.store(sInstance.get(), std::memory_order_release);
    }
    return sInstance.get();
}

PackageManager::PackageManager()
{
    // There is no main bundle here: an executable inside "Contents/MacOS" makes the process a bundle.
    OSFilePath const folder = getBinaryFilePath().toEnclosingFolderOfFile();
    std::unique_ptr<Package> first;
    // For example, an executable at /Apps/Tool.app/Contents/MacOS/Tool has the folder names MacOS
    // and then Contents, which gives a BundlePackage; any other location gives a FlatPackage.
    if (folder.getFolderName() == "MacOS" && folder.toParentFolder().getFolderName() == "Contents") {
        first = std::make_unique<BundlePackage>();
    } else {
        first = std::make_unique<FlatPackage>(false);
    }
    // The stack holds raw pointers, and release hands ownership to it; the destructor and
    // popPackage delete them. The bottom entry's flag is false because there is nothing below it.
    mStack.emplace_back(first.release(), false);
}

PackageManager::~PackageManager()
{
    for (StackItem const& item : mStack) delete item.getPackage();
}

void PackageManager::pushPackage(std::unique_ptr<Package> package, bool goToNextIfNotFound)
{
    boost::mutex::scoped_lock lock(mMutex);
    // Reserving first means growth happens while the unique_ptr still owns the package, so the
    // emplace after release does not need to reallocate.
    mStack.reserve(mStack.size() + 1);
    mStack.emplace_back(package.release(), goToNextIfNotFound);
}

void PackageManager::popPackage()
{
    boost::mutex::scoped_lock lock(mMutex);
    // Popping an empty stack does nothing. Popping the bottom entry is allowed and leaves the
    // stack empty, after which isStructured answers false and lookups find nothing.
    if (mStack.empty()) return;
    delete mStack.back().getPackage();
    mStack.pop_back();
}

bool PackageManager::isStructured() const
{
    boost::mutex::scoped_lock lock(mMutex);
    // Only the bottom (first) package decides, not the ones pushed later.
    return !mStack.empty() && mStack.front().getPackage()->isStructured();
}

OSFilePath PackageManager::getPath(Package::PathType type, bool create, Package** package)
{
    boost::mutex::scoped_lock lock(mMutex);
    // Stops at the first valid path, or after the first entry whose flag is off. For example, with
    // the stack [base, A(true), B(false)], if B has no such path the walk ends at B without asking
    // A.
    for (auto item = mStack.rbegin(); item != mStack.rend(); ++item) {
        OSFilePath path = item->getPackage()->getPath(type, create);
        if (path.isValid()) {
            if (package != nullptr) *package = item->getPackage();
            return path;
        }
        if (!item->getGoToNextIfNotFound()) break;
    }
    // Cleared on failure so that the caller never reads a stale package.
    if (package != nullptr) *package = nullptr;
    return OSFilePath();
}

// Unlike getPath, this collects every existing match, top first. kTopOnly stops after the top
// entry, kWhileGoToNext stops after the first entry whose flag is off, and any other strategy
// walks the whole stack.
std::vector<OSFilePath> PackageManager::getResourcePaths(RelativeFilePath const& path, ChainStrategy strategy)
{
    boost::mutex::scoped_lock lock(mMutex);
    std::vector<OSFilePath> result;
    for (auto item = mStack.rbegin(); item != mStack.rend(); ++item) {
        OSFilePath const folder = item->getPackage()->getPath(Package::kResourceFolder, false);
        if (folder.isValid()) {
            OSFilePath resource(FilePath::join(folder, path));
            if (resource.doesExist()) result.push_back(resource);
        }
        if (strategy == kTopOnly) break;
        if (strategy == kWhileGoToNext && !item->getGoToNextIfNotFound()) break;
    }
    return result;
}

std::vector<OSFilePath> PackageManager::getResourcePaths(std::string const& path, ChainStrategy strategy)
{
    return getResourcePaths(RelativeFilePath(path, RelativeFilePath::kSlash), strategy);
}

std::vector<std::string> PackageManager::getResourceTexts(std::string const& path, ChainStrategy strategy)
{
    std::vector<std::string> result;
    // The path must stay inside the resource folder: an absolute path or any ".." part gives an
    // empty result before the stack is touched.
    if (!path.empty() && path.front() == '/') return result;
    // Visits each slash-separated part, including an empty one after a trailing slash. For
    // example, "a/../b" checks "a", then "..", and returns empty.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t const end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) return result;
        start = end + 1;
    }
    boost::mutex::scoped_lock lock(mMutex);
    for (auto item = mStack.rbegin(); item != mStack.rend(); ++item) {
        // Works on plain text and stat() rather than OSFilePath, so an empty path answers the
        // resource folder itself.
        std::string const folder = item->getPackage()->getPathText(Package::kResourceFolder);
        if (!folder.empty()) {
            std::string const resource = path.empty() ? folder : folder + "/" + path;
            struct stat status {};
            // stat() follows symbolic links, so a link whose target is missing is not listed.
            if (::stat(resource.c_str(), &status) == 0) result.push_back(resource);
        }
        if (strategy == kTopOnly) break;
        if (strategy == kWhileGoToNext && !item->getGoToNextIfNotFound()) break;
    }
    return result;
}

} // namespace Nimbrel::SystemCore
