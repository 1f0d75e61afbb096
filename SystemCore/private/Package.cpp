/*
 * Locates an application's root, executable and resource folder, both as OSFilePath objects and as
 * plain POSIX text. Package forwards each call to its PackageImpl. BundlePackageImpl takes the
 * root two folders above the executable's folder and keeps resources in Contents/Resources.
 * FlatPackageImpl takes the executable's folder as the root and keeps resources either in it or in
 * a Resources subfolder. The path objects and their text forms are derived separately, from
 * getBinaryFilePath and from getBinaryFileText.
 */
#include "SystemCore/Package.h"

#include "SystemCore/OSFileOperations.h"
#include "SystemCore/PredefinedOSFilePaths.h"
#include "SystemCore/private/Posix/FileSystem.h"

#include <boost/algorithm/string/predicate.hpp>

namespace Nimbrel::SystemCore {

namespace {

// The POSIX text of `path` without a closing "/"; "" for an invalid path.
std::string textOf(OSFilePath const& path)
{
    return path.isValid() ? Posix::FileSystem::withoutClosingSlash(path.getOSPath(Posix::FilePath::kPOSIXPath))
                          : std::string();
}

// The folder holding the item of POSIX text `text`; "" for "" or a text without "/".
std::string parentText(std::string const& text)
{
    return text.find('/') == std::string::npos ? std::string() : Posix::FileSystem::parentOf(text);
}

// `name` inside the folder of POSIX text `folder`; "" when there is no folder.
std::string joinText(std::string const& folder, std::string const& name)
{
    if (folder.empty()) return std::string();
    // For example, "/opt/x" with "Resources" gives "/opt/x/Resources", and "/" with "a" gives
    // "/a". An empty folder makes every text derived from it empty.
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

} // namespace

// ---- Package

Package::Package() = default;

Package::Package(std::unique_ptr<PackageImpl> impl) : mImpl(std::move(impl)) {}

Package::~Package() = default;

void Package::setRoot(OSFilePath const& root)
{
    mImpl->setRoot(root);
}

OSFilePath Package::getRoot() const
{
    return mImpl->getRoot();
}

void Package::setRootText(std::string const& root)
{
    mImpl->setRootText(root);
}

std::string Package::getPathText(PathType type) const
{
    return mImpl->getPathText(type);
}

bool Package::isStructured() const
{
    return mImpl->isStructured();
}

OSFilePath Package::getPath(PathType type, bool create)
{
    return mImpl->getPath(type, create);
}

PackageImpl* Package::getImpl()
{
    return mImpl.get();
}

BundlePackage::BundlePackage() : Package(std::make_unique<BundlePackageImpl>()) {}

FlatPackage::FlatPackage(bool resourcesInRoot) : Package(std::make_unique<FlatPackageImpl>(resourcesInRoot)) {}

// ---- PackageImpl

PackageImpl::PackageImpl() = default;

PackageImpl::~PackageImpl() = default;

void PackageImpl::setRoot(OSFilePath const& root)
{
    mRoot = root;
    // The object and the text are set together, so getRoot and getPathText stay in step.
    mRootText = textOf(root);
}

void PackageImpl::setRootText(std::string const& root)
{
    mRootText = Posix::FileSystem::withoutClosingSlash(root);
    // joinText with an empty name gives the text with a closing "/": "/opt/x" becomes "/opt/x/",
    // while "/" stays "/".
    mRoot = mRootText.empty() ? OSFilePath()
                              : OSFilePath(joinText(mRootText, std::string()), Posix::FilePath::kPOSIXPath);
}

OSFilePath PackageImpl::getRoot() const
{
    return mRoot;
}

bool PackageImpl::isStructured() const
{
    return true;
}

// ---- BundlePackageImpl

BundlePackageImpl::BundlePackageImpl() : mExecutablePath(getBinaryFilePath())
{
    // The executable lies in X.app/Contents/MacOS; the root is X.app.
    mRoot = mExecutablePath.toEnclosingFolderOfFile().toParentFolder().toParentFolder();
    mExecutableText = getBinaryFileText();
    mRootText = parentText(parentText(parentText(mExecutableText)));
}

bool BundlePackageImpl::isStructured() const
{
    return true;
}

OSFilePath BundlePackageImpl::getPath(Package::PathType type, bool create)
{
    switch (type) {
    case Package::kRootFolder: return mRoot;
    case Package::kExecutableFile: return mExecutablePath;
    case Package::kResourceFolder: {
        // The first valid result is cached, and later calls return it whatever `create` says.
        if (mResourcesPath.isValid()) return mResourcesPath;
        OSFilePath resources;
        if (create) {
            OSFilePath const contents = OSFileOperations().createFolder(mRoot, "Contents");
            // With `create`, Contents is created under the root and Resources under it. Without
            // it, the path is built but its existence is not checked, and it is still cached when
            // valid.
            resources = OSFileOperations().createFolder(contents, "Resources");
        } else {
            resources = mRoot.toFolder("Contents").toFolder("Resources");
        }
        if (resources.isValid()) mResourcesPath = resources;
        return resources;
    }
    }
    // Any type outside the handled cases gives an invalid path.
    return OSFilePath();
}

std::string BundlePackageImpl::getPathText(Package::PathType type) const
{
    switch (type) {
    case Package::kRootFolder: return mRootText;
    case Package::kExecutableFile: return mExecutableText;
    // The text is built without touching the file system and is not cached.
    case Package::kResourceFolder: return joinText(joinText(mRootText, "Contents"), "Resources");
    }
    return std::string();
}

// ---- FlatPackageImpl

FlatPackageImpl::FlatPackageImpl(bool resourcesInRoot)
    : mExecutablePath(getBinaryFilePath()), mResourcesInRoot(resourcesInRoot), mStructured(false)
{
    mRoot = mExecutablePath.toEnclosingFolderOfFile();
    mExecutableText = getBinaryFileText();
    mRootText = parentText(mExecutableText);
    std::string const name = mRoot.getFolderName();
    // True when the executable's folder name ends in ".app" in any letter case and has at least 5
    // characters, so a folder named just ".app" does not count.
    mStructured = name.size() >= 5 && boost::algorithm::iends_with(name, ".app");
}

bool FlatPackageImpl::isStructured() const
{
    return mStructured;
}

OSFilePath FlatPackageImpl::getPath(Package::PathType type, bool create)
{
    switch (type) {
    case Package::kRootFolder: return mRoot;
    case Package::kExecutableFile: return mExecutablePath;
    case Package::kResourceFolder:
        if (mResourcesInRoot) return mRoot;
        // Nothing is cached here, so each call with `create` asks createFolder again.
        if (create) return OSFileOperations().createFolder(mRoot, "Resources");
        return mRoot.toFolder("Resources");
    }
    return OSFilePath();
}

std::string FlatPackageImpl::getPathText(Package::PathType type) const
{
    switch (type) {
    case Package::kRootFolder: return mRootText;
    case Package::kExecutableFile: return mExecutableText;
    // Mirrors getPath: either the root text itself, or the root text joined with "Resources".
    case Package::kResourceFolder: return mResourcesInRoot ? mRootText : joinText(mRootText, "Resources");
    }
    return std::string();
}

} // namespace Nimbrel::SystemCore
