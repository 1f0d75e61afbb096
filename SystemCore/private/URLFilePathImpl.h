// The implementation of URL paths: protocol, node, port, folder elements (an empty element is one step
// up) and a file name, all held decoded. Parsing never throws for a bad text: it gives an invalid path.
#pragma once

#include "SystemCore/FilePathImpl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class URLFilePathImpl : public FilePathImpl {
public:
    // Valid, relative, empty.
    URLFilePathImpl();
    URLFilePathImpl(URLFilePathImpl const& other);
    explicit URLFilePathImpl(std::string const& text);
    URLFilePathImpl& operator=(URLFilePathImpl const& other);
    ~URLFilePathImpl() override;

    FilePathImpl* clone() const override;
    // Folder elements and file name only; protocol, node, port and the absolute flag are not compared.
    bool operator==(FilePathImpl const& other) const override;
    bool operator!=(FilePathImpl const& other) const override;
    // Protocol, node, port, folder elements, file name.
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
    // From native and relative paths.
    bool convertFrom(FilePathImpl const& other) override;
    // Into native paths (absolute "file", "afp" and "smb" URLs) and relative paths (relative URLs).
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

    std::string getPath() const { return makePath(true, true); }
    std::string makePath(bool withProtocolAndNode, bool withFile) const;
    std::string getProtocol() const { return mProtocol; }
    std::string getNode() const { return mNode; }
    std::uint32_t getPort() const { return mPort; }
    std::string getFolderPath(bool withFile) const { return makePath(false, withFile); }

private:
    bool sameServer(URLFilePathImpl const& other) const;

    std::string mProtocol;
    std::string mNode;
    std::uint32_t mPort = 0;
    bool mAbsolute = false;
    std::vector<std::string> mElements;
    std::string mFileName;
    bool mValid = true;
};

} // namespace Nimbrel::SystemCore
