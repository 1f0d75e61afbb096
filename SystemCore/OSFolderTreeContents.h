// Walks a folder and every folder below it, depth first, with the same listing options and file-name
// pattern at every level (see OSFolderContents for the listing rules). Two ways: visit() with a Visitor whose
// replies decide, entry by entry, whether to descend, skip, follow a symbolic link or stop; or an iterator
// that hands out every entry below the root in pre-order (the root itself is not handed out).
// A root that is not a folder makes the walk empty; a folder that cannot be listed is walked as empty.
// Nothing is reported. A symbolic link is never followed into a folder that is already being walked on the
// way down to it, so links that lead back up cannot make the walk endless.
#pragma once

#include "SystemCore/OSFilePath.h"
#include "SystemCore/OSFolderContents.h"

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class OSFolderTreeContents {
public:
    using Options = OSFolderContents::Options;

    // Callbacks of visit(); every callback has a default.
    class Visitor {
    public:
        enum Reply : int {
            kContinue = 0, // go on; for a folder: walk its contents
            kStop = 1,     // end the whole walk at once
            kSkip = 2,     // go on without walking into this folder
            kFollow = 3    // for a symbolic link: resolve it and walk or visit its target
        };

        virtual ~Visitor();
        virtual Reply visitFile(OSFilePath const& file);
        virtual Reply visitFolder(OSFilePath const& folder);
        virtual Reply visitSymbolicLink(OSFilePath const& link);
        // Called before and after a folder's contents are walked.
        virtual void openFolder(OSFilePath const& folder);
        virtual void closeFolder(OSFilePath const& folder);
    };

    // A forward iterator over the whole tree in pre-order. Listings are read as it advances.
    class Iterator {
    public:
        // One level of the walk: the folder (or followed link) it stands for and the listing of its folder.
        struct TreeItem {
            // Lists `folder`; its own path is the folder itself.
            TreeItem(OSFilePath const& folder, OSFolderContents const& listingToCopy);
            // Lists `folder` on behalf of `ownPath` (a symbolic link leading to that folder).
            TreeItem(OSFilePath const& folder, OSFilePath const& ownPath, OSFolderContents const& listingToCopy);

            // Valid while this item's own path is still to be handed out.
            OSFilePath ownPath;
            OSFolderContents listing;
            OSFolderContents::Iterator position;
            // The folder's resolved location, to keep links from leading into a folder being walked.
            std::string identity;
        };

        // The end iterator.
        Iterator();
        // An iterator on the first entry below the root of `tree`.
        explicit Iterator(OSFolderTreeContents const& tree);

        // The current entry; an invalid path at the end.
        OSFilePath operator*() const;
        Iterator& operator++();
        bool operator==(Iterator const& other) const;
        bool operator!=(Iterator const& other) const;

    private:
        void seek();

        std::vector<std::shared_ptr<TreeItem>> mStack;
        bool mFollowSymbolicLinks = false;
    };

    // The root is held invalid when `folder` is not a folder. Pattern ".*", links not followed.
    OSFolderTreeContents(OSFilePath const& folder, Options options);

    void setOptions(Options options);
    Options getOptions() const;
    // Stored in composed form.
    void setFileNamePattern(std::string const& pattern);
    std::string getFileNamePattern() const;
    // Whether the iterator follows symbolic links to folders (visit() leaves that to the visitor).
    void setFollowSymbolicLinks(bool follow);
    bool getFollowSymbolicLinks() const;
    OSFilePath const& getOSFilePath() const;

    // Walks the tree. Returns kStop when a callback stopped the walk; otherwise the last reply of the root's
    // listing, kSkip read as kContinue (kContinue for an empty root).
    Visitor::Reply visit(Visitor& visitor) const;

    Iterator begin() const;
    Iterator end() const;

private:
    Visitor::Reply walk(OSFilePath const& folder, Visitor& visitor, std::vector<std::string>& openFolders) const;

    OSFilePath mRoot;
    std::string mPattern;
    bool mFollowSymbolicLinks = false;
    Options mOptions;
};

} // namespace Nimbrel::SystemCore
