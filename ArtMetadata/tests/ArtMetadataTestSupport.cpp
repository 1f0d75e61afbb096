#include "ArtMetadata/tests/ArtMetadataTestSupport.h"

#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/Logging.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/LocalizationSetupSelector.h"
#include "SystemCore/Package.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/PredefinedOSFilePaths.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/level.h>
#include <log4cxx/spi/loggingevent.h>

#include <algorithm>

namespace Nimbrel::ArtMetadata::Testing {
namespace {

using namespace log4cxx; // the object macros of log4cxx name its namespaces unqualified

class CollectingAppender : public log4cxx::AppenderSkeleton {
public:
    DECLARE_LOG4CXX_OBJECT(CollectingAppender)
    BEGIN_LOG4CXX_CAST_MAP()
    LOG4CXX_CAST_ENTRY(CollectingAppender)
    LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
    END_LOG4CXX_CAST_MAP()

    void append(log4cxx::spi::LoggingEventPtr const& event, log4cxx::helpers::Pool&) override
    {
        mLines.push_back(event->getLevel()->toString() + " " + event->getMessage());
    }
    void close() override {}
    bool requiresLayout() const override { return false; }

    std::vector<std::string> mLines;
};

IMPLEMENT_LOG4CXX_OBJECT(CollectingAppender)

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
    if (std::filesystem::is_directory(path) && text.back() != '/') text += '/';
    return SystemCore::OSFilePath(text, SystemCore::OSFilePath::kPOSIXPath);
}

LogCapture::LogCapture() : mLogger(getLogger()), mAppender(std::make_shared<CollectingAppender>())
{
    mLogger->setLevel(::log4cxx::Level::getAll());
    mLogger->setAdditivity(false);
    mLogger->addAppender(mAppender);
}

LogCapture::~LogCapture()
{
    mLogger->removeAppender(mAppender);
    mLogger->setAdditivity(true);
    mLogger->setLevel(nullptr);
}

std::vector<std::string> const& LogCapture::lines() const
{
    return std::dynamic_pointer_cast<CollectingAppender>(mAppender)->mLines;
}

std::size_t LogCapture::count(std::string const& line) const
{
    return static_cast<std::size_t>(std::count(lines().begin(), lines().end(), line));
}

void CatalogueTest::SetUp()
{
    ProcessingSteps::InfoSet::resetInstance();
    SystemCore::LocalizationManager::resetInstance();
    SystemCore::LocalizationManager::getInstance().addLocalizationSetupSelector(
        std::make_unique<EnglishSelector>());

    std::filesystem::create_directories(resources());
    std::filesystem::create_directories(company());
    auto package = std::make_unique<SystemCore::FlatPackage>(false);
    package->setRoot(osPath(mTemporary / "app"));
    SystemCore::PackageManager::getInstance()->pushPackage(std::move(package), false);
    PredefinedOSFilePaths::overrideFolder(PredefinedOSFilePaths::kLocalApplicationSupportFolder, osPath(support()));
    PredefinedOSFilePaths::overrideFolder(PredefinedOSFilePaths::kLocalApplicationSupportCompanyFolder,
                                          osPath(company()));
}

void CatalogueTest::TearDown()
{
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
    return writeFile(folder, asName.empty() ? name : asName, Nimbrel::Testing::readFileBytes(dataFolder() / name));
}

} // namespace Nimbrel::ArtMetadata::Testing
