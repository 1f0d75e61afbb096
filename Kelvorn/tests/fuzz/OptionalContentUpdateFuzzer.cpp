// libFuzzer target: opens arbitrary bytes as a PDF, lists its optional-content groups, queues a rewrite for
// each of them, composes the update and appends it. Every failure must be a PdfUpdateError; the sanitizers
// catch the rest. Built by scripts/fuzz.sh only.

#include "Kelvorn/OptionalContentUpdate.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Nimbrel::Kelvorn::OptionalContentUpdate;
using Nimbrel::Kelvorn::PdfUpdateError;
using Nimbrel::Kelvorn::ProcessingStep;

namespace {

std::string scratchPath()
{
    char const* folder = std::getenv("FUZZ_SCRATCH");
    return std::string(folder ? folder : "/tmp") + "/ocg-fuzz-" + std::to_string(::getpid()) + ".pdf";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static std::string const path = scratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    ProcessingStep const steps[] = {
        {"Structural", "Cutting", ""},
        {"Color", "Varnish #2 (gloss)", "Lack \xE2\x80\x93 \xC3\x9C" "berdruck"},
        {"", "", ""},
    };
    try {
        OptionalContentUpdate update(path);
        std::vector<OptionalContentUpdate::Group> groups;
        if (update.listGroups(groups) == OptionalContentUpdate::Listing::kListed) {
            std::size_t i = size;
            for (auto const& group : groups) update.setGroupMetadata(group, steps[i++ % 3]);
            std::string const bytes = update.composeUpdate();
            if (update.hasChanges() == bytes.empty()) __builtin_trap();
            update.commit();
        }
    } catch (PdfUpdateError const&) {
    }
    ::unlink(path.c_str());
    return 0;
}
