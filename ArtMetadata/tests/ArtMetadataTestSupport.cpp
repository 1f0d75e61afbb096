/*
 * Builds the temporary environment CatalogueTest gives each test. SetUp resets the catalogue and
 * localization singletons, installs a selector that answers the language list ["en"], creates the
 * resource and company folders, pushes a flat package rooted at the temporary app folder, and
 * points the two application-support folder kinds at temporary folders. TearDown clears the
 * overrides, pops the package and resets both singletons again. writeFile and copyData create the
 * target folder first and return the path written.
 */
#include "ArtMetadata/tests/ArtMetadataTestSupport.h"

#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/Logging.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/LocalizationSetupSelector.h"
#include "SystemCore/Package.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/PredefinedOSFilePaths.h"



namespace Nimbrel::ArtMetadata::Testing {
namespace {

class EnglishSelector : public SystemCore::LocalizationSetupSelector {
public:
    SystemCore::LocalizationSetup getSetup() override
    {
        return SystemCore::LocalizationSetup(std::vector<std::string>{"en"});
    }
};

using SystemCore::PredefinedOSFilePaths;

} // namespace

std::filesystem::path dataFolder() { return ARTMETADATA_TEST_DATA; }

std::filesystem::path resourcesFolder() { return NIMBREL_RESOURCES_FOLDER; }

SystemCore::OSFilePath osPath(std::filesystem::path const& path)
{
    std::string text = path.string();
    // Only an existing folder gets a trailing slash, so /tmp/x becomes /tmp/x/ while a missing
    // path is left as is; is_directory is checked first, so back() is never reached for an empty
    // path.
    if (std::filesystem::is_directory(path) && text.back() != '/') text += '/';
    return SystemCore::OSFilePath(text, SystemCore::OSFilePath::kPOSIXPath);
}

LogCapture::LogCapture() : Nimbrel::Testing::LogCapture(getLogger()) {}

void CatalogueTest::SetUp()
{
    ProcessingSteps::InfoSet::resetInstance();
    SystemCore::LocalizationManager::resetInstance();
    // The selector is added to the freshly reset manager, so earlier tests leave no other language
    // list in place.
    SystemCore::LocalizationManager::getInstance().addLocalizationSetupSelector(
        std::make_unique<EnglishSelector>());

    std::filesystem::create_directories(resources());
    std::filesystem::create_directories(company());
    auto package = std::make_unique<SystemCore::FlatPackage>(false);
    package->setRoot(osPath(mTemporary / "app"));
    // The package root is mTemporary/app, which makes resources() its resource folder.
    SystemCore::PackageManager::getInstance()->pushPackage(std::move(package), false);
    PredefinedOSFilePaths::overrideFolder(PredefinedOSFilePaths::kLocalApplicationSupportFolder, osPath(support()));
    PredefinedOSFilePaths::overrideFolder(PredefinedOSFilePaths::kLocalApplicationSupportCompanyFolder,
                                          osPath(company()));
}

void CatalogueTest::TearDown()
{
    // The catalogue is reset first, then the overrides are cleared with empty paths, the package
    // pushed in SetUp is popped and the localization manager is reset last.
    ProcessingSteps::InfoSet::resetInstance();
    PredefinedOSFilePaths::overrideFolder(PredefinedOSFilePaths::kLocalApplicationSupportCompanyFolder,
                                          SystemCore::OSFilePath());
    PredefinedOSFilePaths::overrideFolder(PredefinedOSFilePaths::kLocalApplicationSupportFolder,
                                          SystemCore::OSFilePath());
    SystemCore::PackageManager::getInstance()->popPackage();
    SystemCore::LocalizationManager::resetInstance();
}

std::filesystem::path CatalogueTest::writeFile(std::filesystem::path const& folder, std::string const& name,
                                               std::string const& text)
{
    std::filesystem::create_directories(folder);
    Nimbrel::Testing::writeFileBytes(folder / name, text);
    return folder / name;
}

std::filesystem::path CatalogueTest::copyData(std::string const& name, std::filesystem::path const& folder,
                                              std::string const& asName)
{
    // An empty asName keeps the file's own name; the whole source file is read from dataFolder()
    // before it is written.
    return writeFile(folder, asName.empty() ? name : asName, Nimbrel::Testing::readFileBytes(dataFolder() / name));
}

} // namespace Nimbrel::ArtMetadata::Testing
