// Turns command-line values that name files into native paths.
// A value is resolved against the current folder. A value ending in "/" names a folder, and only when that
// folder exists; a value without the trailing "/" must not name an existing folder (else its path is invalid).
// A value that names an existing file is that file, even when its name holds "*". Otherwise one "*" in the
// last component is a wildcard over the entries of its folder (a further "*" is an ordinary character).
// AsOSFilePath replaces every folder by all files below it; AsOSFilePathWithFolders keeps folders.
// Names that the item-name rules refuse (a ":", bytes that are not UTF-8) are legal on the disk: a value or an
// entry holding one gives an invalid path, and its POSIX text (getOSPath) still names the item, so that callers
// can take it by that text. Such a folder is listed and walked like any other. A descriptor the process holds,
// named "/dev/fd/N" or "/proc/self/fd/N", gives an invalid path too: it is taken by that text, which reaches the
// open file whatever has become of its name, and it is never a folder to walk or a pattern.
// Nothing is reported: a value that names nothing usable gives an invalid path or the path of a missing file,
// in the position of its value; callers check existence. What a value asked for but could not give is kept
// apart (getUnlisted): a folder that could not be listed, and a pattern that matched no entry.
#pragma once

#include "CommandLineTools/Adaptor.h"
#include "CommandLineTools/ArgumentList.h"
#include "CommandLineTools/DirectArgumentLocator.h"
#include "CommandLineTools/MultiOptionLocator.h"
#include "CommandLineTools/OptionLocator.h"
#include "SystemCore/OSFilePath.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Nimbrel::CommandLineTools {

// One native path for one text, by the folder rule above; an empty text gives an invalid path.
SystemCore::OSFilePath createOSFilePath(std::string const& text);

// What a value named that gave no result: a folder (the value itself, a folder below it, or the folder of a
// pattern) that could not be listed, or a pattern that matched no entry of its folder.
struct Unlisted {
    std::size_t position = 0;    // the number of results before it: where its files would have been
    std::size_t sourceIndex = 0; // the index of the value it came from
    std::string osPath;          // the POSIX text: the value as written, or the folder's absolute text as found
    int error = 0;               // the errno of listing the folder; 0 for a pattern that matched nothing
};

// Converts the values; folders are replaced by every file below them (walked depth first, links not followed).
// `sourceIndexes` receives, for each result, the index of the value it came from; `osPaths` its POSIX text: the
// value as it was written, or the listed folder's absolute text and the entry's name; `unlisted` what gave no
// result, in the order met.
struct OSFilePathConvertor {
    std::vector<SystemCore::OSFilePath> operator()(std::vector<std::string> const& values,
                                                   std::vector<std::size_t>& sourceIndexes,
                                                   std::vector<std::string>& osPaths,
                                                   std::vector<Unlisted>& unlisted) const;
};

// Converts the values; folders stay as folder paths.
struct OSFilePathWithFoldersConvertor {
    std::vector<SystemCore::OSFilePath> operator()(std::vector<std::string> const& values,
                                                   std::vector<std::size_t>& sourceIndexes,
                                                   std::vector<std::string>& osPaths,
                                                   std::vector<Unlisted>& unlisted) const;
};

// The values of a locator converted to T. The conversion runs once, at construction.
template <typename T, typename Convertor>
class AsBase {
public:
    AsBase(DirectArgumentLocator const& locator, T const& defaultValue)
        : mAdaptor(locator), mDefault(defaultValue)
    {
        convert();
        mArgumentLists.reserve(mSourceIndexes.size());
        for (std::size_t index : mSourceIndexes) mArgumentLists.push_back(locator.getArgumentList(index));
    }
    AsBase(MultiOptionLocator const& locator, T const& defaultValue) : mAdaptor(locator), mDefault(defaultValue)
    {
        convert();
    }
    AsBase(OptionLocator const& locator, T const& defaultValue) : mAdaptor(locator), mDefault(defaultValue)
    {
        convert();
    }

    // Whether the locator gave any string value (a value may still convert to nothing).
    bool hasValues() const { return mAdaptor.hasValues(); }
    std::size_t getNrOfValues() const { return mResults.size(); }
    // The index-th result; the default when there is none at that index.
    T getValue(std::size_t index) const { return index < mResults.size() ? mResults[index] : mDefault; }
    // The options in force for the index-th result's argument (made from a DirectArgumentLocator only; else,
    // and past the end, an empty list).
    ArgumentList getArgumentList(std::size_t index) const
    {
        return index < mArgumentLists.size() ? mArgumentLists[index] : ArgumentList();
    }
    // The value, as the locator gave it, that the index-th result came from; "" past the end.
    std::string getSourceValue(std::size_t index) const
    {
        return index < mSourceIndexes.size() ? mAdaptor.getValues()[mSourceIndexes[index]] : std::string();
    }
    // The POSIX text of the index-th result as it was given (the value itself, when the result is the value) or
    // found (the folder's absolute text and the entry's name), also when the result is invalid because the
    // item-name rules refuse a name in it; "" past the end.
    std::string getOSPath(std::size_t index) const
    {
        return index < mOSPaths.size() ? mOSPaths[index] : std::string();
    }
    // What the values named but could not give, in the order met (positions never decrease).
    std::vector<Unlisted> const& getUnlisted() const { return mUnlisted; }

private:
    void convert() { mResults = Convertor()(mAdaptor.getValues(), mSourceIndexes, mOSPaths, mUnlisted); }

    Adaptor mAdaptor;
    T mDefault;
    std::vector<T> mResults;
    std::vector<std::size_t> mSourceIndexes; // per result, the index of its value
    std::vector<std::string> mOSPaths;       // per result, its POSIX text
    std::vector<Unlisted> mUnlisted;
    std::vector<ArgumentList> mArgumentLists;
};

using AsOSFilePath = AsBase<SystemCore::OSFilePath, OSFilePathConvertor>;
using AsOSFilePathWithFolders = AsBase<SystemCore::OSFilePath, OSFilePathWithFoldersConvertor>;

} // namespace Nimbrel::CommandLineTools
