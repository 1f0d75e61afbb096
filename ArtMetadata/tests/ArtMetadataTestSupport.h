// Fixtures shared by the processing-steps tests: a captured module log, an English language setup, and a
// catalogue environment whose resource folder and machine-wide folders are temporary folders.
#pragma once

#include "SystemCore/OSFilePath.h"
#include "SystemCore/tests/Support/LogCapture.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <log4cxx/logger.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::ArtMetadata::Testing {

// The folder of the tests' own definition files.
std::filesystem::path dataFolder();
// The folder of the built-in definition files.
std::filesystem::path resourcesFolder();

// The native path of an existing file or folder.
SystemCore::OSFilePath osPath(std::filesystem::path const& path);

// Collects what the module's logger writes while it lives, as "LEVEL message".
class LogCapture : public Nimbrel::Testing::LogCapture {
public:
    LogCapture();
};

// A test whose process-wide state starts clean and is cleaned up again: no catalogue instance, a fresh
// localization manager with the language list ["en"], a package on top of the stack whose resource folder
// is resources(), and the machine-wide application-support folders overridden by support() (kind 19) and
// company() (kind 20), so nothing outside the temporary folder is read or created.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path resources() const { return mTemporary / "app" / "Resources"; }
    std::filesystem::path support() const { return mTemporary / "support"; }
    std::filesystem::path company() const { return mTemporary / "support" / "Nimbrel"; }
    // The two custom folders, in load order.
    std::filesystem::path companyCustomFolder() const { return company() / "ProcessingSteps"; }
    std::filesystem::path gwgCustomFolder() const { return support() / "GWG" / "ProcessingSteps"; }

    // Writes `text` as the file `name` in `folder` (made when missing).
    static std::filesystem::path writeFile(std::filesystem::path const& folder, std::string const& name,
                                           std::string const& text);
    // Copies the test definition file `name` into `folder` under `asName` (or its own name).
    static std::filesystem::path copyData(std::string const& name, std::filesystem::path const& folder,
                                          std::string const& asName = "");

    Nimbrel::Testing::NativeTemporaryFolder mTemporary;
};

} // namespace Nimbrel::ArtMetadata::Testing
