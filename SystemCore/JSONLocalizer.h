// A file-based translation source for ".json" tables (registered by no deliverable; for applications).
// A file is either a single-language table (key -> text) or a multi-language table (language code ->
// single-language table); the form is told by the first member. The two table readers are shared with
// JSONMemoryLocalizer. Members of the wrong type (a translation that is not a string, a language member that is
// not an object) are skipped with a logged warning; nothing is thrown for a malformed table.
#pragma once

#include "SystemCore/BaseLocalizer.h"

#include <nlohmann/json.hpp>

namespace Nimbrel::SystemCore::Localizers {

class JSONLocalizer : public BaseLocalizer {
public:
    static constexpr char kType[] = "Nimbrel.SystemCore.Localizers.JSONLocalizer";

    JSONLocalizer();
    ~JSONLocalizer() override;

    std::string getType() const override;
    std::string getLocalizedFileExtension() const override;
    bool loadLocalizedFile(std::string const& file, Table& texts, std::vector<std::string> const& languageList,
                           unsigned long qualityIndex) override;

    // For each language of the list (index i): the member named by the code (with "-" as "_"); else, for a code
    // without region, the first member "<code>_…"; else, for a code with region, the member of its base code.
    // The chosen member is read as a single-language table with index i.
    static void loadLocalizedMultiLanguageJSON(nlohmann::json const& table, Table& texts,
                                               std::vector<std::string> const& languageList);
    // Merges every string member of `table` with `qualityIndex`.
    static void loadLocalizedSingleLanguageJSON(nlohmann::json const& table, Table& texts,
                                                unsigned long qualityIndex);
};

} // namespace Nimbrel::SystemCore::Localizers
