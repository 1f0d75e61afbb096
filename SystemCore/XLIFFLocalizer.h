// The translation source the localization manager registers by default: XLIFF 1.2 files (".xliff").
// A unit ("/xliff/file/body/trans-unit") is keyed by its "resname", else its "id"; its text is its "target"
// when not empty, else its "source". A file that cannot be read or breaks off contributes the units completed
// before; a parse error is logged as a warning with the file and line.
#pragma once

#include "SystemCore/BaseLocalizer.h"

namespace Nimbrel::SystemCore::Localizers {

class XLIFFLocalizer : public BaseLocalizer {
public:
    static constexpr char kType[] = "Nimbrel.SystemCore.Localizers.XLIFFLocalizer";

    XLIFFLocalizer();
    ~XLIFFLocalizer() override;

    std::string getType() const override;
    std::string getLocalizedFileExtension() const override;
    // Merges the units of one XLIFF file with `qualityIndex`; `languageList` is not used.
    bool loadLocalizedFile(std::string const& file, Table& texts, std::vector<std::string> const& languageList,
                           unsigned long qualityIndex) override;
};

} // namespace Nimbrel::SystemCore::Localizers
