// The implementation of relative paths: folder elements (an empty element is one step up, "..") and a file
// name, parsed once from text against the native item-name rules. Never touches the disk.
#pragma once

#include "SystemCore/FilePathImpl.h"
#include "SystemCore/RelativeFilePath.h"

#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class RelativeFilePathImpl : public FilePathImpl {
public:
    // The empty, valid relative path.
    RelativeFilePathImpl();
    // Parses `path` (see RelativeFilePath); an absolute text or a rejected element gives an invalid path.
    RelativeFilePathImpl(std::string const& path, RelativeFilePath::PathType type);
    RelativeFilePathImpl(RelativeFilePathImpl const& other);
    RelativeFilePathImpl& operator=(RelativeFilePathImpl const& other);
    ~RelativeFilePathImpl() override;

    FilePathImpl* clone() const override;
    bool operator==(FilePathImpl const& other) const override;
    bool operator!=(FilePathImpl const& other) const override;
    bool operator<(FilePathImpl const& other) const override;
    void synchronize() const override;
    std::shared_ptr<Formattable> getLastError() const override; // always the empty text
    std::string getAsString() const override;
    bool isValid() const override;
    void makeInvalid() override;
    void toFile(std::string const& name) override;
    void toFolder(std::string const& name) override;
    void toParentFolder() override;
    void toEnclosingFolderOfFile() override;
    void resolveSymbolicLink() override;
    bool convertFrom(FilePathImpl const& other) override;
    bool convertInto(FilePathImpl& other) const override;
    void split(FilePathImpl const& base, FilePathImpl& result) const override;
    void intersect(FilePathImpl const& other) override;
    std::vector<std::string> getFolderPathElements() const override;
    bool doesExist() const override;
    bool doesSubFolderExist(std::string const& name) const override;
    std::string getFileName() const override;
    std::string getFolderName() const override;
    bool isFolder() const override;
    bool isFile() const override;
    bool isSymbolicLink() const override;
    URLFilePath getSymbolicLink() const override;
    bool isAbsolute() const override;
    void normalize() override;

    std::string getPath(RelativeFilePath::PathType type) const;
    std::string makePath(bool withFileName, RelativeFilePath::PathType type) const;

private:
    std::vector<std::string> mElements;
    std::string mFileName;
    bool mValid = true;
};

} // namespace Nimbrel::SystemCore
