// Handles and numbers of the host's documents, layers, art, dictionaries, arrays and artboards.
// Every handle is an opaque pointer that only the host interprets. Dictionary and array references are counted:
// whoever receives one from the host with a count (a "get" of a dictionary or array) releases it.
#pragma once

#include "HostSDK/ASTypes.h"

typedef struct _t_AILayer* AILayerHandle;
typedef struct _t_AIArt* AIArtHandle;
typedef struct _t_AIDictionary* AIDictionaryRef;
typedef struct _t_AIArray* AIArrayRef;
// A dictionary key, made by the host from its text; valid for the life of the host.
typedef struct _t_AIDictKey* AIDictKey;
typedef struct _t_AIDictionaryIterator* AIDictionaryIterator;
typedef struct _t_AIArtboardList* AIArtboardListRef;
typedef struct _t_AIArtboardProperties* AIArtboardPropertiesRef;

// The type of a dictionary or array entry.
typedef ASInt32 AIEntryType;
enum : AIEntryType {
    kAIUnknownEntryType = 0,
    kAIIntegerEntryType = 1,
    kAIBooleanEntryType = 2,
    kAIRealEntryType = 3,
    kAIStringEntryType = 4,
    kAIDictionaryEntryType = 5,
    kAIArrayEntryType = 6,
    kAIBinaryEntryType = 7,
    kAIUniqueIDEntryType = 17,
    kAIUnicodeStringEntryType = 26,
};

// Art types.
enum : ASInt16 {
    kAIUnknownArt = 0,
    kAIGroupArt = 1,
    kAIPathArt = 2,
    kAICompoundPathArt = 3,
    kAIPlacedArt = 7,
    kAIRasterArt = 9,
    kAIPluginArt = 10,
    kAITextFrameArt = 12,
    kAIForeignArt = 14,
};

// Where an object or layer goes relative to a reference (the paint order).
enum : ASInt16 {
    kAIPlaceAbove = 1,
    kAIPlaceBelow = 2,
    kAIPlaceInsideOnBottom = 3,
    kAIPlaceInsideOnTop = 4,
    kAIPlaceAboveAll = 5,
    kAIPlaceBelowAll = 6,
};

// Art user attributes.
enum : ASInt32 {
    kAIArtSelected = 1,
    kAIArtFullySelected = 8,
    kAIArtIsClipMask = 0x1000,
};

// The first two values of a document's setup: the page size in points.
struct AIDocumentSetup {
    AIReal width;
    AIReal height;
};

// Colour model, dialog and copy arguments of opening a document.
typedef ASUInt32 AIColorModel;
enum : AIColorModel {
    kAIUnknownColorModel = 0xFFFFFFFFu,
};
typedef ASInt32 AIDialogStatus;
enum : AIDialogStatus {
    kAIDialogNone = 0,
    kAIDialogOn = 1,
};

// Error codes of the document suites.
enum : ASInt32 {
    // No document is open ("NDOC").
    kNoDocumentErr = HOSTSDK_FOUR_CHAR('N', 'D', 'O', 'C'),
};

// The notifier types of documents, layers and the art selection, with their notify data: the document handle
// for the document notifiers, the written file's AIFilePathRef for the write notifiers, null for the others.
inline constexpr char kAIDocumentChangedNotifier[] = "AI Document Changed Notifier";
inline constexpr char kAIDocumentOpenedNotifier[] = "AI Document Opened Notifier";
inline constexpr char kAIDocumentClosedNotifier[] = "AI Document Closed Notifier";
inline constexpr char kAIDocumentSavedNotifier[] = "AI Document Saved Notifier";
inline constexpr char kAIDocumentNewNotifier[] = "AI Document New Notifier";
inline constexpr char kAIActiveViewChangedNotifier[] = "AI Document View Style Active View Changed Notifier";
inline constexpr char kAIWriteOnDiskCompleteNotifier[] = "AI Document Write On Disk Complete Notifier";
inline constexpr char kAIWriteOnDiskFailedNotifier[] = "AI Document Write On Disk Failed Notifier";
inline constexpr char kAIArtSelectionChangedNotifier[] = "AI Art Selection Changed Notifier";
inline constexpr char kAILayerDeletionNotifier[] = "AI Layer Deletion Notifier";
inline constexpr char kAILayerSetNotifier[] = "AI Layer Set Notifier";
inline constexpr char kAILayerOptionsNotifier[] = "AI Layer Options Notifier";
