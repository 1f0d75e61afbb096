#include "SystemCore/Package.h"

#include "SystemCore/OSFileOperations.h"
#include "SystemCore/PredefinedOSFilePaths.h"

#include <boost/algorithm/string/predicate.hpp>

namespace Nimbrel::SystemCore {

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
        if (mResourcesPath.isValid()) return mResourcesPath;
        OSFilePath resources;
        if (create) {
            OSFilePath const contents = OSFileOperations().createFolder(mRoot, "Contents");
            resources = OSFileOperations().createFolder(contents, "Resources");
        } else {
            resources = mRoot.toFolder("Contents").toFolder("Resources");
        }
        if (resources.isValid()) mResourcesPath = resources;
        return resources;
    }
    }
    return OSFilePath();
}

// ---- FlatPackageImpl

FlatPackageImpl::FlatPackageImpl(bool resourcesInRoot)
    : mExecutablePath(getBinaryFilePath()), mResourcesInRoot(resourcesInRoot), mStructured(false)
{
    mRoot = mExecutablePath.toEnclosingFolderOfFile();
    std::string const name = mRoot.getFolderName();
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
        if (create) return OSFileOperations().createFolder(mRoot, "Resources");
        return mRoot.toFolder("Resources");
    }
    return OSFilePath();
}

} // namespace Nimbrel::SystemCore
