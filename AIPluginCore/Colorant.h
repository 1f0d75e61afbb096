// One colorant (ink) by name: a process ink ("Cyan", "Magenta", "Yellow", "Black") or a spot colour. Names are
// compared byte for byte.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Nimbrel::AIPluginCore {

class Dictionary;

inline constexpr char kCyan[] = "Cyan";
inline constexpr char kMagenta[] = "Magenta";
inline constexpr char kYellow[] = "Yellow";
inline constexpr char kBlack[] = "Black";
// The process inks in their order.
inline constexpr std::array<std::string_view, 4> kProcessColorantNames{kCyan, kMagenta, kYellow, kBlack};

class Colorant {
public:
    Colorant() = default;
    explicit Colorant(std::string const& name) : mName(name) {}

    std::string const& getName() const { return mName; }

    // Reads the name from the entry "name" of a colorant dictionary of the document's colorant list. False, with
    // the name unchanged, when the entry is missing or no text.
    bool readFromDocumentDictionary(Dictionary const& dictionary);

    bool operator==(Colorant const& other) const { return mName == other.mName; }
    bool operator!=(Colorant const& other) const { return mName != other.mName; }
    bool operator<(Colorant const& other) const { return mName < other.mName; }
    bool operator>(Colorant const& other) const { return mName > other.mName; }

private:
    std::string mName;
};

} // namespace Nimbrel::AIPluginCore
