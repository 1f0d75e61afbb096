/*
 * Tests the process-wide PackageManager stack. Packages are pushed and popped around each lookup,
 * and resource searches run from the most recently pushed package downward, as a ChainStrategy
 * says. bundleAt builds a real bundle tree with one resource file, so lookups have something to
 * find, and texts turns the answers into POSIX strings for comparison. Because getInstance returns
 * one shared object, each test pops what it pushed, leaving the process's own package at the
 * bottom. The flag given to pushPackage decides whether kWhileGoToNext goes on past that package:
 * true lets it continue, false ends it there.
 */
#include "SystemCore/PackageManager.h"

#include "SystemCore/PredefinedOSFilePaths.h"
#include "SystemCore/RelativeFilePath.h"
#include "SystemCore/tests/FileTestPaths.h"
#include "SystemCore/tests/Support/FreshProcess.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::filePath;
using Nimbrel::Testing::folderPath;
using Nimbrel::Testing::inAFreshProcess;
using Nimbrel::Testing::NativeTemporaryFolder;
using Nimbrel::Testing::writeFileBytes;

namespace fs = std::filesystem;

namespace {

// A bundle at `root` (X.app) with one resource file holding `content`.
std::unique_ptr<Package> bundleAt(fs::path const& root, std::string const& content)
{
    // The file sits under Contents/Resources, so the resource name "Definitions/steps.psdef" is
    // resolved against that resources folder.
    fs::create_directories(root / "Contents" / "Resources" / "Definitions");
    writeFileBytes(root / "Contents" / "Resources" / "Definitions" / "steps.psdef", content);
    // The bundle is returned as the base Package pointer that pushPackage takes.
    auto bundle = std::make_unique<BundlePackage>();
    bundle->setRoot(folderPath(root));
    return bundle;
}

std::vector<std::string> texts(std::vector<OSFilePath> const& paths)
{
    std::vector<std::string> result;
    for (OSFilePath const& path : paths) result.push_back(path.getOSPath(Posix::FilePath::kPOSIXPath));
    return result;
}

} // namespace

TEST(PackageManager, ProcessPackageIsFlatBesideTheExecutable)
{
    PackageManager* manager = PackageManager::getInstance();
    ASSERT_NE(manager, nullptr);
    // A second call returns the same object, which is why every test must undo its pushes.
    EXPECT_EQ(manager, PackageManager::getInstance());
    EXPECT_FALSE(manager->isStructured());
    Package* answering = nullptr;
    // answering receives the package that gave the answer.
    OSFilePath const root = manager->getPath(Package::kRootFolder, false, &answering);
    EXPECT_NE(answering, nullptr);
    EXPECT_EQ(root, getBinaryFilePath().toEnclosingFolderOfFile());
    EXPECT_EQ(manager->getPath(Package::kExecutableFile, false, nullptr), getBinaryFilePath());
    // A kind value with no known meaning gives an invalid path.
    EXPECT_FALSE(manager->getPath(static_cast<Package::PathType>(7), false, nullptr).isValid());
}

TEST(PackageManager, ResourcesAreFoundTopDownAsTheStrategySays)
{
    NativeTemporaryFolder folder;
    PackageManager* manager = PackageManager::getInstance();
    manager->pushPackage(bundleAt(folder / "Host.app", "host"), true);
    // Host lets the search continue (true), while Plugin ends it (false). This decides the
    // kWhileGoToNext results below.
    manager->pushPackage(bundleAt(folder / "Plugin.app", "plugin"), false);
    std::string const hostFile = (folder / "Host.app/Contents/Resources/Definitions/steps.psdef").string();
    std::string const pluginFile = (folder / "Plugin.app/Contents/Resources/Definitions/steps.psdef").string();

    using Strategy = PackageManager::ChainStrategy;
    // kTopOnly and kWhileGoToNext both stop at Plugin here, because Plugin holds the file and was
    // pushed with false.
    EXPECT_EQ(texts(manager->getResourcePaths("Definitions/steps.psdef", Strategy::kTopOnly)),
              std::vector<std::string>({pluginFile}));
    EXPECT_EQ(texts(manager->getResourcePaths("Definitions/steps.psdef", Strategy::kWhileGoToNext)),
              std::vector<std::string>({pluginFile}));
    // kAllPackages lists the packages from top to bottom: Plugin first, then Host.
    EXPECT_EQ(texts(manager->getResourcePaths("Definitions/steps.psdef", Strategy::kAllPackages)),
              std::vector<std::string>({pluginFile, hostFile}));
    // An absolute path is not looked up outside the resource folders.
    EXPECT_TRUE(manager->getResourcePaths("/etc/hostname", Strategy::kAllPackages).empty());
    EXPECT_TRUE(manager->getResourcePaths("Definitions/missing.psdef", Strategy::kAllPackages).empty());
    // The empty text names the resource folders themselves.
    EXPECT_EQ(texts(manager->getResourcePaths("", Strategy::kTopOnly)),
              std::vector<std::string>({(folder / "Plugin.app/Contents/Resources/").string()}));

    // A top package that lets the search go on is passed even when it holds the resource.
    manager->pushPackage(bundleAt(folder / "Top.app", "top"), true);
    // Top and Plugin both hold the file. Top was pushed with true, so the search passes on to
    // Plugin, which ends it, giving 2. The RelativeFilePath overload gives the same answer as the
    // text form.
    EXPECT_EQ(manager
                  ->getResourcePaths(RelativeFilePath("Definitions/steps.psdef", RelativeFilePath::kSlash),
                                     Strategy::kWhileGoToNext)
                  .size(),
              2u);
    // This pops Top only, leaving Plugin on top again.
    manager->popPackage();

    Package* answering = nullptr;
    // The root is answered by the top package, Plugin.
    EXPECT_EQ(manager->getPath(Package::kRootFolder, false, &answering), folderPath(folder / "Plugin.app"));
    ASSERT_NE(answering, nullptr);
    EXPECT_EQ(answering->getRoot(), folderPath(folder / "Plugin.app"));
    EXPECT_FALSE(manager->isStructured()) << "the bottom package answers";

    manager->popPackage();
    // With Plugin gone, Host answers. The process package below holds no such file, so only one
    // path comes back.
    EXPECT_EQ(texts(manager->getResourcePaths("Definitions/steps.psdef", Strategy::kWhileGoToNext)),
              std::vector<std::string>({hostFile}));
    // This leaves only the process's own package, as the test found it.
    manager->popPackage();
}

TEST(PackageManager, ToolBundleIsFoundAmongResources)
{
    NativeTemporaryFolder folder;
    std::unique_ptr<Package> plugin = bundleAt(folder / "Plugin.app", "x");
    // The tool bundle sits inside the plugin's resources folder, so it is reached as an ordinary
    // resource path.
    fs::path const tool = folder / "Plugin.app/Contents/Resources/Kelvorn.app/Contents/MacOS";
    fs::create_directories(tool);
    writeFileBytes(tool / "Kelvorn", "#!/bin/sh\n");
    PackageManager* manager = PackageManager::getInstance();
    manager->pushPackage(std::move(plugin), false);
    std::vector<OSFilePath> const found =
        manager->getResourcePaths("Kelvorn.app/Contents/MacOS/Kelvorn", PackageManager::kWhileGoToNext);
    ASSERT_EQ(found.size(), 1u);
    // The answer is the executable file itself, not the folder that holds it.
    EXPECT_TRUE(found.front().isFile());
    EXPECT_EQ(found.front().getOSPath(Posix::FilePath::kPOSIXPath), (tool / "Kelvorn").string());
    manager->popPackage();
}

// A bundle in a folder whose name the path rules refuse (a ":", a byte that is not UTF-8) is set and searched by
// its POSIX text: its paths are invalid, their texts are answered, and its resources are found by their texts,
// upper package first, as the strategy says.
TEST(PackageManager, ResourcesAreFoundByTheirTextWhateverTheFoldersAreNamed)
{
    using Strategy = PackageManager::ChainStrategy;
    PackageManager* manager = PackageManager::getInstance();
    // Of these names, only "plain" gives a valid root path (see the check below). The other two
    // are set and searched by text alone.
    for (std::string const name : {"pa:th", "Auftr\xFE" "ge", "plain"}) {
        SCOPED_TRACE(name);
        NativeTemporaryFolder folder;
        fs::path const root = folder / name / "Plugin.aip";
        fs::create_directories(root / "Contents/Resources/Kelvorn.app/Contents/MacOS");
        writeFileBytes(root / "Contents/Resources/Kelvorn.app/Contents/MacOS/Kelvorn", "#!/bin/sh\n");
        manager->pushPackage(bundleAt(folder / "Host.app", "host"), true);
        auto plugin = std::make_unique<BundlePackage>();
        // The root text ends in "/", but getPathText answers without it.
        plugin->setRootText(root.string() + "/");
        EXPECT_EQ(plugin->getRoot().isValid(), name == "plain");
        EXPECT_EQ(plugin->getPathText(Package::kRootFolder), root.string());
        EXPECT_EQ(plugin->getPathText(Package::kResourceFolder), (root / "Contents/Resources").string());
        // An unknown kind gives the empty text.
        EXPECT_EQ(plugin->getPathText(static_cast<Package::PathType>(7)), "");
        manager->pushPackage(std::move(plugin), true);

        std::string const tool = (root / "Contents/Resources/Kelvorn.app/Contents/MacOS/Kelvorn").string();
        // The tool is found in the top package, which holds it.
        EXPECT_EQ(manager->getResourceTexts("Kelvorn.app/Contents/MacOS/Kelvorn", Strategy::kWhileGoToNext),
                  std::vector<std::string>{tool});
        // The plugin lacks this file and was pushed with true, so the search goes on to Host.
        EXPECT_EQ(manager->getResourceTexts("Definitions/steps.psdef", Strategy::kWhileGoToNext),
                  std::vector<std::string>{(folder / "Host.app/Contents/Resources/Definitions/steps.psdef").string()});
        // kTopOnly looks only at the plugin, which lacks the file.
        EXPECT_EQ(manager->getResourceTexts("Definitions/steps.psdef", Strategy::kTopOnly), std::vector<std::string>{});
        EXPECT_EQ(manager->getResourceTexts("", Strategy::kTopOnly),
                  std::vector<std::string>{(root / "Contents/Resources").string()});
        // Nothing outside the resource folders.
        for (std::string const outside : {"/etc/hostname", "../../Contents/Resources", "Kelvorn.app/../../Resources"})
            EXPECT_EQ(manager->getResourceTexts(outside, Strategy::kAllPackages), std::vector<std::string>{})
                << outside;
        // The two pops remove the plugin, then the host, in reverse order of pushing.
        manager->popPackage();
        manager->popPackage();
    }
}

// Emptying the stack takes the process's own package, which nothing puts back: a fresh process is emptied.
TEST(PackageManager, EmptyStackAnswersNothing)
{
    // The body runs only where inAFreshProcess answers true, because it removes the process
    // package for good.
    if (!inAFreshProcess()) return;
    PackageManager* manager = PackageManager::getInstance();
    manager->popPackage();
    manager->popPackage();
    // answering is seeded with a non-null value, so the check below proves getPath writes nullptr
    // instead of leaving it unchanged.
    Package* answering = reinterpret_cast<Package*>(manager);
    EXPECT_FALSE(manager->getPath(Package::kRootFolder, false, &answering).isValid());
    EXPECT_EQ(answering, nullptr);
    EXPECT_FALSE(manager->isStructured());
    // With no packages, even the empty text, which names the resource folders, finds nothing.
    EXPECT_TRUE(manager->getResourcePaths("", PackageManager::kAllPackages).empty());
}

TEST(Package, ResourceFoldersOfBundlesAndFlatPackages)
{
    NativeTemporaryFolder folder;
    fs::create_directory(folder / "New.app");
    BundlePackage bundle;
    bundle.setRoot(folderPath(folder / "New.app"));
    EXPECT_TRUE(bundle.isStructured());
    // The bundle has no Contents/Resources yet, so without the create flag nothing is answered.
    EXPECT_FALSE(bundle.getPath(Package::kResourceFolder, false).isValid());
    // With the create flag, Contents/Resources is made and returned.
    OSFilePath const made = bundle.getPath(Package::kResourceFolder, true);
    EXPECT_EQ(made, folderPath(folder / "New.app" / "Contents" / "Resources"));
    // Once found, the folder is kept.
    bundle.setRoot(folderPath(folder.path()));
    EXPECT_EQ(bundle.getPath(Package::kResourceFolder, false), made);
    // A bundle's executable file is this test binary.
    EXPECT_EQ(bundle.getPath(Package::kExecutableFile, false), getBinaryFilePath());

    // The constructor flag picks the place of the resources: with true they are the root itself,
    // and with false they are a Resources folder in the root, made on demand.
    FlatPackage inRoot(true);
    inRoot.setRoot(folderPath(folder.path()));
    EXPECT_EQ(inRoot.getPath(Package::kResourceFolder, false), folderPath(folder.path()));
    FlatPackage beside(false);
    beside.setRoot(folderPath(folder.path()));
    EXPECT_FALSE(beside.getPath(Package::kResourceFolder, false).isValid());
    OSFilePath const resources = beside.getPath(Package::kResourceFolder, true);
    EXPECT_EQ(resources, folderPath(folder / "Resources"));
    // The create flag really made the folder on disk.
    EXPECT_TRUE(fs::is_directory(folder / "Resources"));
    EXPECT_FALSE(beside.isStructured());
}
