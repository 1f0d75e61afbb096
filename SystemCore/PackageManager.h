// The process-wide stack of packages from which resources are looked up, top first, so that a component loaded
// into a host process can put its own bundle above the host's and find its own resources first.
// The manager is made on first use with one package for the running process (a bundle when the executable lies
// in "Contents/MacOS", else a flat package) and lives until process exit; it owns and deletes every package on
// the stack. Every operation holds the stack's mutex for its whole duration, including the calls into packages.
#pragma once

#include "SystemCore/OSFilePath.h"
#include "SystemCore/Package.h"

#include <boost/thread/mutex.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class RelativeFilePath;

class PackageManager {
public:
    // How far a resource search goes down the stack. Any other value: all packages.
    enum ChainStrategy : int {
        kTopOnly = 0,       // the top package only
        kWhileGoToNext = 1, // down from the top while the package just searched allows it
        kAllPackages = 2,   // every package
    };

    class StackItem {
    public:
        StackItem(Package* package, bool goToNextIfNotFound)
            : mPackage(package), mGoToNextIfNotFound(goToNextIfNotFound)
        {
        }
        Package* getPackage() const { return mPackage; }
        bool getGoToNextIfNotFound() const { return mGoToNextIfNotFound; }

    private:
        Package* mPackage; // owned by the manager
        bool mGoToNextIfNotFound;
    };

    // The process-wide manager, made on the first call.
    static PackageManager* getInstance();

    ~PackageManager();
    PackageManager(PackageManager const&) = delete;
    PackageManager& operator=(PackageManager const&) = delete;

    // Takes over the package and puts it on top.
    void pushPackage(std::unique_ptr<Package> package, bool goToNextIfNotFound);
    // Deletes and removes the top package; nothing on an empty stack.
    void popPackage();
    // Whether the bottom package (the process's own) is structured; false for an empty stack.
    bool isStructured() const;
    // The first valid answer walking down from the top; a package with an invalid answer whose flag is not set
    // ends the walk. `package`, when given, receives the answering package or null.
    OSFilePath getPath(Package::PathType type, bool create, Package** package);
    // Every existing resource found by joining `path` onto the packages' resource folders, upper package first.
    std::vector<OSFilePath> getResourcePaths(RelativeFilePath const& path, ChainStrategy strategy);
    // The same for "/"-separated text; an absolute text finds nothing.
    std::vector<OSFilePath> getResourcePaths(std::string const& path, ChainStrategy strategy);
    // The same by POSIX texts (Package::getPathText): also the resources of a package whose path holds names that
    // the path rules refuse (a ":", bytes that are not UTF-8), which getResourcePaths cannot answer. An absolute
    // text, or one with a ".." name, finds nothing.
    std::vector<std::string> getResourceTexts(std::string const& path, ChainStrategy strategy);

private:
    PackageManager();

    std::vector<StackItem> mStack; // bottom first
    mutable boost::mutex mMutex;
};

} // namespace Nimbrel::SystemCore
