/*
 * Walks a folder tree, either by pushing entries to a Visitor or with a depth-first Iterator. Both
 * list each folder with the tree's options and name pattern. Both guard followed links against
 * cycles by comparing canonical folder identities with those of the folders open above them. The
 * visitor walk recurses and brackets each descent with openFolder and closeFolder. The iterator
 * keeps a stack of TreeItems, one per open folder, and hands out each folder, or the link to a
 * followed folder, just before that folder's contents.
 */
#include "SystemCore/OSFolderTreeContents.h"

#include "SystemCore/UTFSupport.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Nimbrel::SystemCore {
namespace {

// Where a folder really is, all links resolved; two paths to one folder give the same text.
std::string identityOf(OSFilePath const& folder)
{
    std::string const text = Posix::getOSPath(folder, Posix::FilePath::kPOSIXPath);
    std::error_code error;
    auto const canonical = std::filesystem::canonical(text, error);
    // When canonicalisation fails, the raw POSIX text serves as the identity, so two different
    // spellings of that path would not be recognised as one folder.
    return error ? text : canonical.string();
}

OSFolderContents makeListing(OSFilePath const& folder, OSFolderTreeContents::Options options,
                             std::string const& pattern)
{
    OSFolderContents listing(folder, options);
    listing.setFileNamePattern(pattern);
    return listing;
}

} // namespace

// ---- Visitor

OSFolderTreeContents::Visitor::~Visitor() = default;

OSFolderTreeContents::Visitor::Reply OSFolderTreeContents::Visitor::visitFile(OSFilePath const&)
{
    // Each default reply is kContinue, so a visitor that overrides nothing walks the whole tree
    // and never follows links.
    return kContinue;
}

OSFolderTreeContents::Visitor::Reply OSFolderTreeContents::Visitor::visitFolder(OSFilePath const&)
{
    return kContinue;
}

OSFolderTreeContents::Visitor::Reply OSFolderTreeContents::Visitor::visitSymbolicLink(OSFilePath const&)
{
    return kContinue;
}

void OSFolderTreeContents::Visitor::openFolder(OSFilePath const&) {}

void OSFolderTreeContents::Visitor::closeFolder(OSFilePath const&) {}

// ---- Tree

OSFolderTreeContents::OSFolderTreeContents(OSFilePath const& folder, Options options)
    : mRoot(folder), mPattern(".*"), mOptions(options)
{
    if (!mRoot.isFolder()) mRoot.makeInvalid();
}

void OSFolderTreeContents::setOptions(Options options) { mOptions = options; }

OSFolderTreeContents::Options OSFolderTreeContents::getOptions() const { return mOptions; }

void OSFolderTreeContents::setFileNamePattern(std::string const& pattern)
{
    mPattern = UTFSupport::makePreComposed(pattern);
}

std::string OSFolderTreeContents::getFileNamePattern() const { return mPattern; }

void OSFolderTreeContents::setFollowSymbolicLinks(bool follow) { mFollowSymbolicLinks = follow; }

bool OSFolderTreeContents::getFollowSymbolicLinks() const { return mFollowSymbolicLinks; }

OSFilePath const& OSFolderTreeContents::getOSFilePath() const { return mRoot; }

OSFolderTreeContents::Visitor::Reply OSFolderTreeContents::visit(Visitor& visitor) const
{
    // An invalid root produces no visitor calls at all.
    if (!mRoot.isValid()) return Visitor::kContinue;
    // The root's identity is seeded, so a link back to the root counts as a cycle.
    std::vector<std::string> openFolders{identityOf(mRoot)};
    return walk(mRoot, visitor, openFolders);
}

// `openFolders` holds the folders on the way down to `folder`; a followed link into one of them is not walked.
OSFolderTreeContents::Visitor::Reply OSFolderTreeContents::walk(OSFilePath const& folder, Visitor& visitor,
                                                                std::vector<std::string>& openFolders) const
{
    auto const descend = [&](OSFilePath const& into, std::string const& identity) {
        visitor.openFolder(into);
        openFolders.push_back(identity);
        Visitor::Reply const reply = walk(into, visitor, openFolders);
        // The identity is popped after the recursion, so openFolders holds only ancestors, never
        // folders already finished.
        openFolders.pop_back();
        visitor.closeFolder(into);
        return reply;
    };

    OSFolderContents const listing = makeListing(folder, mOptions, mPattern);
    Visitor::Reply reply = Visitor::kContinue;
    for (auto it = listing.begin(), end = listing.end(); it != end; ++it) {
        OSFilePath const entry = *it;
        if (entry.isSymbolicLink()) {
            reply = visitor.visitSymbolicLink(entry);
            // Only a kFollow reply leads into the link. Any other reply is kept as the visitor
            // returned it.
            if (reply == Visitor::kFollow) {
                OSFilePath const target = entry.resolveSymbolicLink();
                if (target.isFolder()) {
                    std::string const identity = identityOf(target);
                    bool const cycle =
                        std::find(openFolders.begin(), openFolders.end(), identity) != openFolders.end();
                    // A link to an open ancestor is answered with kSkip and is not walked.
                    reply = cycle ? Visitor::kSkip : descend(target, identity);
                } else if (target.isFile()) {
                    reply = visitor.visitFile(target);
                }
            }
        } else if (entry.isFile()) {
            reply = visitor.visitFile(entry);
        } else {
            // Anything that is neither a link nor a file is reported as a folder, and it is
            // descended into only on kContinue.
            reply = visitor.visitFolder(entry);
            if (reply == Visitor::kContinue) reply = descend(entry, identityOf(entry));
        }
        // kStop from any depth comes back through descend, so it ends the whole walk at once.
        if (reply == Visitor::kStop) return Visitor::kStop;
    }
    // The reply for the last entry is returned, with kSkip turned into kContinue so that a skip
    // does not pass upward; an empty folder gives kContinue.
    return reply == Visitor::kSkip ? Visitor::kContinue : reply;
}

OSFolderTreeContents::Iterator OSFolderTreeContents::begin() const { return Iterator(*this); }

OSFolderTreeContents::Iterator OSFolderTreeContents::end() const { return Iterator(); }

// ---- Iterator

OSFolderTreeContents::Iterator::TreeItem::TreeItem(OSFilePath const& folder, OSFolderContents const& listingToCopy)
    : TreeItem(folder, folder, listingToCopy)
{
}

// The folder's listing is rebuilt with the given listing's options and pattern, and position
// starts at its first entry. TreeItems are held through shared_ptr, so an item stays in place
// while mStack grows.
OSFolderTreeContents::Iterator::TreeItem::TreeItem(OSFilePath const& folder, OSFilePath const& ownPath,
                                                   OSFolderContents const& listingToCopy)
    : ownPath(ownPath)
    , listing(makeListing(folder, listingToCopy.getOptions(), listingToCopy.getFileNamePattern()))
    , position(listing.begin())
    , identity(identityOf(folder))
{
}

OSFolderTreeContents::Iterator::Iterator() = default;

OSFolderTreeContents::Iterator::Iterator(OSFolderTreeContents const& tree)
    : mFollowSymbolicLinks(tree.mFollowSymbolicLinks)
{
    // The root listing is built once, and every deeper TreeItem copies its options and pattern, so
    // changing the tree later does not affect an iterator already started.
    OSFolderContents const rootListing = makeListing(tree.mRoot, tree.mOptions, tree.mPattern);
    auto root = std::make_shared<TreeItem>(tree.mRoot, rootListing);
    root->ownPath.makeInvalid(); // the root itself is not handed out
    mStack.push_back(root);
    // seek moves to the first entry to hand out, or empties the stack when there is none.
    seek();
}

void OSFolderTreeContents::Iterator::seek()
{
    // A top item whose own path has already been handed out and whose listing is exhausted is
    // popped, and its parent moves past that folder's entry. This repeats until an entry remains
    // or the stack is empty.
    while (!mStack.back()->ownPath.isValid()) {
        TreeItem& top = *mStack.back();
        if (top.position != top.listing.end()) break;
        mStack.pop_back();
        if (mStack.empty()) return;
        ++mStack.back()->position;
    }
    TreeItem& top = *mStack.back();
    if (top.ownPath.isValid()) return;
    OSFilePath const entry = *top.position;
    OSFolderContents const& rootListing = mStack.front()->listing;
    if (entry.isSymbolicLink()) {
        // A link that is not followed, or one that points to something other than a folder, is
        // handed out as the link entry itself.
        if (!mFollowSymbolicLinks) return;
        OSFilePath const target = entry.resolveSymbolicLink();
        if (!target.isFolder()) return;
        std::string const identity = identityOf(target);
        bool const cycle = std::any_of(mStack.begin(), mStack.end(),
                                       [&](auto const& item) { return item->identity == identity; });
        // A followed link folder gets an item whose own path is the link, so the link is handed
        // out first and then the target's entries. A link into an open ancestor is handed out only
        // as itself.
        if (!cycle) mStack.push_back(std::make_shared<TreeItem>(target, entry, rootListing));
    } else if (entry.isFolder()) {
        mStack.push_back(std::make_shared<TreeItem>(entry, rootListing));
    }
}

OSFilePath OSFolderTreeContents::Iterator::operator*() const
{
    // The end iterator, with its empty stack, dereferences to an invalid path.
    if (mStack.empty()) return OSFilePath();
    TreeItem& top = *mStack.back();
    if (top.ownPath.isValid()) return top.ownPath;
    return *top.position;
}

OSFolderTreeContents::Iterator& OSFolderTreeContents::Iterator::operator++()
{
    if (mStack.empty()) return *this;
    TreeItem& top = *mStack.back();
    // The first increment on a newly pushed folder only drops its own path, so the following seek
    // moves into that folder's entries.
    if (top.ownPath.isValid())
        top.ownPath.makeInvalid();
    else
        ++top.position;
    seek();
    return *this;
}

bool OSFolderTreeContents::Iterator::operator==(Iterator const& other) const
{
    // end() has an empty stack, so an iterator equals end only after seek has popped everything.
    if (mStack.size() != other.mStack.size()) return false;
    for (std::size_t i = 0; i < mStack.size(); ++i) {
        TreeItem const& a = *mStack[i];
        TreeItem const& b = *other.mStack[i];
        if (a.ownPath != b.ownPath || a.listing.getOSFilePath() != b.listing.getOSFilePath()
            || a.listing.getOptions() != b.listing.getOptions()
            || a.listing.getFileNamePattern() != b.listing.getFileNamePattern() || a.position != b.position)
            return false;
    }
    return true;
}

bool OSFolderTreeContents::Iterator::operator!=(Iterator const& other) const { return !(*this == other); }

} // namespace Nimbrel::SystemCore
