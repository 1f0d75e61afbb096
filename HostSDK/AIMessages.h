// The message records of the host's application callers. Each starts with SPMessageData; for the registered
// objects (notifiers, timers, menu items, annotators) the host handle of the object the message is for follows
// it directly. Records of callers whose content this plug-in never reads carry only the common part.
// The host owns every record and what it points to, for the length of the call only.
#pragma once

#include "HostSDK/SPMessages.h"

// Caller "AI Notifier", selector "AI Notify".
struct AINotifierMessage {
    SPMessageData d;
    AINotifierHandle notifier;
    // The notifier type, e.g. "AI Document Changed Notifier".
    char const* type;
    // What the notification is about: the AIDocumentHandle for document notifiers, the AIFilePathRef of the
    // written file for the write-on-disk notifiers, otherwise null.
    void* notifyData;
};

// Caller "AI Timer", selector "AI Go".
struct AITimerMessage {
    SPMessageData d;
    AITimerHandle timer;
};

// Caller "AI Menu", selectors "AI Go" and "AI Update".
struct AIMenuMessage {
    SPMessageData d;
    AIMenuItemHandle menuItem;
};

// Caller "AI Annotation", selectors "AI Draw" and "AI Invalidate".
struct AIAnnotatorMessage {
    SPMessageData d;
    AIAnnotatorHandle annotator;
    AIDocumentViewHandle view;
    // The view area to draw or to invalidate.
    AIRect invalidationRect;
};

// Caller "Action Manager", selector "Do Action"; also caller "AI File Format", selector "Do Action".
struct DoActionMessage {
    SPMessageData d;
    char const* actionName;
    ASBoolean showDialog;
    void* parameters;
};

// Records whose content this plug-in does not read.
struct AIFilterMessage {
    SPMessageData d;
};
struct AIPluginGroupMessage {
    SPMessageData d;
};
struct AIFileFormatMessage {
    SPMessageData d;
};
struct AIUpdateFileFormatMessage {
    SPMessageData d;
};
struct AIToolMessage {
    SPMessageData d;
};
struct AILiveEffectEditParamMessage {
    SPMessageData d;
};
struct AILiveEffectGoMessage {
    SPMessageData d;
};
struct AILiveEffectInterpParamMessage {
    SPMessageData d;
};
struct AILiveEffectInputTypeMessage {
    SPMessageData d;
};
struct AILiveEffectConvertColorMessage {
    SPMessageData d;
};
struct AILiveEffectScaleParamMessage {
    SPMessageData d;
};
struct AILiveEffectAdjustColorsMessage {
    SPMessageData d;
};
struct AILiveEffectHandleMergeMessage {
    SPMessageData d;
};
struct AIClipboardMessage {
    SPMessageData d;
};
struct AIWorkspaceMessage {
    SPMessageData d;
};

// Callers and selectors of the application's messages.
inline constexpr char kCallerAINotifier[] = "AI Notifier";
inline constexpr char kSelectorAINotify[] = "AI Notify";
inline constexpr char kCallerAITimer[] = "AI Timer";
inline constexpr char kSelectorAIGo[] = "AI Go";
inline constexpr char kCallerAIMenu[] = "AI Menu";
inline constexpr char kSelectorAIUpdate[] = "AI Update";
inline constexpr char kCallerAIAnnotation[] = "AI Annotation";
inline constexpr char kSelectorAIDraw[] = "AI Draw";
inline constexpr char kSelectorAIInvalidate[] = "AI Invalidate";
inline constexpr char kActionCaller[] = "Action Manager";
inline constexpr char kDoActionSelector[] = "Do Action";
inline constexpr char kCallerAIFilter[] = "AI Filter";
inline constexpr char kSelectorAIGetParameters[] = "AI Get Parameters";
inline constexpr char kCallerAIPluginGroup[] = "AI Plugin Group";
inline constexpr char kSelectorAINotifyEdits[] = "AI Notify Edits";
inline constexpr char kCallerAIFileFormat[] = "AI File Format";
inline constexpr char kSelectorAICheck[] = "AI Check";
inline constexpr char kSelectorAIUpdateAI140[] = "AI Update AI140";
inline constexpr char kCallerAITool[] = "AI Tool";
inline constexpr char kCallerAILiveEffect[] = "AI Live Effect";
inline constexpr char kCallerAIClipboard[] = "AI Clipboard";
inline constexpr char kCallerWorkspace[] = "Workspace Manager";

// Notifier types the host sends by itself.
inline constexpr char kAIApplicationStartedNotifier[] = "AI Application Started Notifier";
inline constexpr char kAICSXSPlugPlugSetupCompleteNotifier[] = "AI CSXS PlugPlug Setup Complete";
