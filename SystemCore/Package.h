// A place on disk from which a program takes its resources: a bundle (a folder holding "Contents/MacOS" with the
// executable and "Contents/Resources") or a flat folder beside the executable.
// A Package owns its implementation; BundlePackage and FlatPackage only choose it. Nothing here throws for
// file-system conditions: a path that cannot be found or made is answered invalid.
#pragma once

#include "SystemCore/OSFilePath.h"

#include <memory>
#include <string>

namespace Nimbrel::SystemCore {

class PackageImpl;

class Package {
public:
    // Which path of the package is asked for. Any other value names no path.
    enum PathType : int {
        kRootFolder = 0,     // the package's root folder
        kExecutableFile = 1, // the running executable
        kResourceFolder = 2, // the folder holding the resources
    };

    virtual ~Package();
    Package(Package const&) = delete;
    Package& operator=(Package const&) = delete;

    void setRoot(OSFilePath const& root);
    OSFilePath getRoot() const;
    // The root by its POSIX text, also one that the path rules refuse (a ":", bytes that are not UTF-8), which
    // getRoot and getPath then answer as invalid paths while getPathText answers its paths.
    void setRootText(std::string const& root);
    bool isStructured() const;
    // With `create` set, a missing resource folder is created (only type 2 creates anything).
    OSFilePath getPath(PathType type, bool create);
    // The POSIX text of the path getPath answers without `create`, without a closing "/", whether or not it
    // exists; "" for a type that names no path or a package without a root.
    std::string getPathText(PathType type) const;
    PackageImpl* getImpl();

protected:
    // For derived classes, which install the implementation.
    Package();
    explicit Package(std::unique_ptr<PackageImpl> impl);

private:
    std::unique_ptr<PackageImpl> mImpl;
};

// A bundle: the root is the folder two levels above the executable's folder ("X.app" above "Contents/MacOS");
// resources are in root + "Contents" + "Resources", kept once found. Always structured.
class BundlePackage : public Package {
public:
    BundlePackage();
};

// A flat folder: the root is the executable's folder; resources are in root + "Resources", or the root itself
// when `resourcesInRoot` is set. Structured when the root's name ends in ".app" (any case).
class FlatPackage : public Package {
public:
    explicit FlatPackage(bool resourcesInRoot);
};

// The abstract package implementation: holds the root.
class PackageImpl {
public:
    PackageImpl();
    virtual ~PackageImpl();
    PackageImpl(PackageImpl const&) = delete;
    PackageImpl& operator=(PackageImpl const&) = delete;

    void setRoot(OSFilePath const& root);
    OSFilePath getRoot() const;
    void setRootText(std::string const& root);

    // This base answers true.
    virtual bool isStructured() const;
    virtual OSFilePath getPath(Package::PathType type, bool create) = 0;
    virtual std::string getPathText(Package::PathType type) const = 0;

protected:
    OSFilePath mRoot;
    std::string mRootText;       // the root's POSIX text, without a closing "/"
    std::string mExecutableText; // the running executable's
};

class BundlePackageImpl : public PackageImpl {
public:
    BundlePackageImpl();
    bool isStructured() const override;
    OSFilePath getPath(Package::PathType type, bool create) override;
    std::string getPathText(Package::PathType type) const override;

private:
    OSFilePath mExecutablePath;
    OSFilePath mResourcesPath; // invalid until found once, then kept
};

class FlatPackageImpl : public PackageImpl {
public:
    explicit FlatPackageImpl(bool resourcesInRoot);
    bool isStructured() const override;
    OSFilePath getPath(Package::PathType type, bool create) override;
    std::string getPathText(Package::PathType type) const override;

private:
    OSFilePath mExecutablePath;
    bool mResourcesInRoot;
    bool mStructured;
};

} // namespace Nimbrel::SystemCore
