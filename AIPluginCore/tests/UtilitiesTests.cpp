// Path and number conversions through the host, the module's exceptions and its loggers.
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/Utilities.h"
#include "AIPluginCore/private/DecimalSeparator.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "HostSim/User.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Nimbrel;
using namespace Nimbrel::AIPluginCore;
using namespace Nimbrel::Testing;

namespace {

class UtilitiesInHost : public PluginInHost {
protected:
    UtilitiesInHost()
    {
        // Starts the plug-in, then forgets any decimal separator kept from an earlier test so this
        // host's separator is read again.
        EXPECT_EQ(plugin.startup(), kNoErr);
        forgetDecimalSeparator();
    }

    HostSim::User& user() { return host.service<HostSim::User>(); }

    HostSim::Host::MessageScope scope{host};
    Utilities utilities;
};

} // namespace

TEST_F(UtilitiesInHost, PathsConvertBothWaysWithSpecialCharacters)
{
    requireNativePath(folder.path());
    // The path holds a folder with a space and a file name with escaped bytes, a percent sign and
    // a hash, all of which must survive both conversions.
    std::filesystem::path const file = folder / "a b" / "\xC3\xBC%#.ai";
    std::filesystem::create_directories(file.parent_path());
    writeFileBytes(file, "x");
    SystemCore::OSFilePath const native(file.string(), SystemCore::OSFilePath::kPOSIXPath);
    ai::FilePath const host = utilities.convertOSFilePathToAIFilePath(native);
    // The host path keeps the native string unchanged.
    EXPECT_EQ(std::string(host.getPlatformSpecification().path), file.string());
    SystemCore::OSFilePath const back = utilities.convertAIFilePathToOSFilePath(host);
    EXPECT_EQ(back.getOSPath(SystemCore::OSFilePath::kPOSIXPath), file.string());
    // A folder comes back as a folder.
    SystemCore::OSFilePath const folderPath = utilities.convertAIFilePathToOSFilePath(
        utilities.convertOSFilePathToAIFilePath(native.toEnclosingFolderOfFile()));
    // The enclosing folder comes back with a trailing slash, which marks it as a folder.
    EXPECT_EQ(folderPath.getOSPath(SystemCore::OSFilePath::kPOSIXPath), file.parent_path().string() + "/");
    // An empty native path gives an empty host path.
    EXPECT_TRUE(utilities.convertOSFilePathToAIFilePath(SystemCore::OSFilePath()).isEmpty());
    // A relative host path names no native file (never the root folder).
    SPPlatformFileSpecification relative{};
    std::strcpy(relative.path, "out.pdf");
    EXPECT_FALSE(utilities.convertAIFilePathToOSFilePath(ai::FilePath(relative)).isValid());
}

TEST_F(UtilitiesInHost, NumbersAndMeasurementsUseTheHostsUnitsAndSeparator)
{
    // The default unit is points, so 25.4 gives "72 pt"; after the host switches to millimetres
    // the same value reads "25.4 mm".
    EXPECT_EQ(utilities.sizeToUnitString(25.4), "72 pt");
    user().units = "mm";
    EXPECT_EQ(utilities.sizeToUnitString(25.4), "25.4 mm");
    // 0.125 with one decimal reads as 12.5%.
    EXPECT_EQ(utilities.percentageToUnitString(0.125, 1), "12.5%");
    // Text of only digits takes the current unit; a comma becomes the host's dot.
    EXPECT_NEAR(utilities.expressionStringToSize("25,4"), 72.0, 1e-9);
    // An explicit unit overrides the current one, so one inch also gives 72.
    EXPECT_NEAR(utilities.expressionStringToSize("1 in"), 72.0, 1e-9);
    EXPECT_DOUBLE_EQ(utilities.expressionStringToPercentage("12,5"), 0.125);

    // A host that writes a comma: dots become commas.
    user().decimalSeparator = ',';
    // Forgotten again so that the conversions pick up the comma.
    forgetDecimalSeparator();
    EXPECT_EQ(utilities.percentageToUnitString(0.125, 1), "12,5%");
    EXPECT_NEAR(utilities.expressionStringToSize("25.4"), 72.0, 1e-9);
    EXPECT_DOUBLE_EQ(utilities.expressionStringToPercentage("12.5"), 0.125);
}

TEST(AIPluginCoreExceptions, TextsFollowTheirKind)
{
    // A default-constructed exception carries a fixed text, and a given text replaces it.
    EXPECT_EQ(Exceptions::Exception().what(), "Generic AIPluginCore Exception");
    EXPECT_EQ(Exceptions::Exception("own").what(), "own");
    EXPECT_EQ(Exceptions::IncompatibleAIDataType().what(), "Incompatible JSON DataType");
    EXPECT_EQ(Exceptions::IncompleteAIObject().what(), "Incomplete JSON");
    EXPECT_EQ(Exceptions::ParameterError().what(), "Parameter Error");
    // A ParameterError with a detail appends it after a colon and a space, and the exception is
    // caught as SystemCore's BaseException.
    EXPECT_EQ(Exceptions::ParameterError("layer").what(), "Parameter Error: layer");
    EXPECT_THROW_WITH_TEXT(throw Exceptions::ParameterError("x"), SystemCore::Exceptions::BaseException,
                           "Parameter Error: x");
}

TEST(AIPluginCoreLogging, ModuleAndSubDomainLoggers)
{
    // This is the module logger's name; a sub-domain is appended after a dot.
    EXPECT_EQ(getLogger()->getName(), "com.nimbrel.aiplugincore");
    EXPECT_EQ(getLogger("tracker")->getName(), "com.nimbrel.aiplugincore.tracker");
}
