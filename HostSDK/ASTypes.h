// The basic types of the host interface: fixed-size numbers, the 32-bit result code of every host call and
// plug-in handler, the four-character codes, the opaque handles and the host's rectangles and points.
// Every handle is an opaque pointer that only the host interprets; a plug-in compares and passes it on, never
// dereferences it. Null is never a valid handle.
#pragma once

#include <cstdint>

typedef std::int8_t ASInt8;
typedef std::int16_t ASInt16;
typedef std::uint16_t ASUInt16;
typedef std::int32_t ASInt32;
typedef std::uint32_t ASUInt32;
typedef unsigned char ASBoolean;
typedef double AIReal;

// The answer of every host call and every plug-in handler: 0 for success, otherwise usually a four-character
// code.
typedef ASInt32 ASErr;

// A four-character code: the four bytes, most significant first.
#define HOSTSDK_FOUR_CHAR(a, b, c, d)                                                                    \
    ((ASInt32)(((ASUInt32)(unsigned char)(a) << 24) | ((ASUInt32)(unsigned char)(b) << 16) |             \
               ((ASUInt32)(unsigned char)(c) << 8) | (ASUInt32)(unsigned char)(d)))

enum : ASInt32 {
    kNoErr = 0,
    // The message was not handled ("!MSG").
    kUnhandledMsgErr = HOSTSDK_FOUR_CHAR('!', 'M', 'S', 'G'),
    // The operation is not implemented ("!IMP").
    kUnimplementedErr = HOSTSDK_FOUR_CHAR('!', 'I', 'M', 'P'),
    // Out of memory ("!MEM").
    kOutOfMemoryErr = HOSTSDK_FOUR_CHAR('!', 'M', 'E', 'M'),
    // A cache purge flushed something ("pFls").
    kCachesFlushedResponse = HOSTSDK_FOUR_CHAR('p', 'F', 'l', 's'),
    // A parameter was refused ("PARM").
    kBadParameterErr = HOSTSDK_FOUR_CHAR('P', 'A', 'R', 'M'),
    // No value under that key ("NOKY").
    kNoSuchKeyErr = HOSTSDK_FOUR_CHAR('N', 'O', 'K', 'Y'),
    // The host offers this function of a suite but does not implement it yet ("!NYI").
    kNotImplementedByHostErr = HOSTSDK_FOUR_CHAR('!', 'N', 'Y', 'I'),
    // A null handle, or one the host no longer knows ("!HDL").
    kBadHandleErr = HOSTSDK_FOUR_CHAR('!', 'H', 'D', 'L'),
    // No suite of that name and version ("!SUI").
    kSuiteNotFoundErr = HOSTSDK_FOUR_CHAR('!', 'S', 'U', 'I'),
    // The host is not ready for the call: no plug-in has been started, or the call came outside any host
    // message and outside a pushed application context ("!RDY").
    kHostNotReadyErr = HOSTSDK_FOUR_CHAR('!', 'R', 'D', 'Y'),
    // The host refused the registration or the operation ("!REF").
    kRefusedErr = HOSTSDK_FOUR_CHAR('!', 'R', 'E', 'F'),
    // Something failed inside the host ("!INT").
    kHostInternalErr = HOSTSDK_FOUR_CHAR('!', 'I', 'N', 'T'),
};

// Opaque handles.
typedef struct _t_SPPlugin* SPPluginRef;
typedef struct _t_SPAccess* SPAccessRef;
typedef struct _t_AINotifier* AINotifierHandle;
typedef struct _t_AITimer* AITimerHandle;
typedef struct _t_AIMenuItem* AIMenuItemHandle;
typedef struct _t_AIMenuGroup* AIMenuGroup;
typedef struct _t_AIAnnotator* AIAnnotatorHandle;
typedef struct _t_AIAppContext* AIAppContextHandle;
typedef struct _t_AIUnicodeString* AIUnicodeStringRef;
typedef struct _t_AIFilePath* AIFilePathRef;
typedef struct _t_AIDocument* AIDocumentHandle;
typedef struct _t_AIDocumentView* AIDocumentViewHandle;

// The host's character encoding numbers for texts handed to and from Unicode strings.
typedef ASInt32 AICharacterEncoding;
enum : AICharacterEncoding {
    kAIUTF8CharacterEncoding = 1,
};

// An integer rectangle (view coordinates) and a real one (artwork coordinates).
struct AIRect {
    ASInt32 left, top, right, bottom;
};
struct AIDoubleRect {
    double left, top, right, bottom;
};
struct AIPoint {
    ASInt32 h, v;
};
struct AIRealPoint {
    AIReal h, v;
};

// A file on disk as the plug-in interface names it: its POSIX path text, NUL-terminated.
struct SPPlatformFileSpecification {
    char path[4096];
};
