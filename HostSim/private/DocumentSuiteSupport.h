// What the document suites share: the conversion between the interface's opaque handles and the model's
// handles, and the model itself.
#pragma once

#include "HostSim/Documents.h"
#include "HostSim/Host.h"
#include "HostSim/Notifiers.h"

namespace Nimbrel::HostSim {

template <typename InterfaceHandle>
InterfaceHandle toInterface(Handle handle)
{
    return reinterpret_cast<InterfaceHandle>(handle);
}

template <typename InterfaceHandle>
Handle toModel(InterfaceHandle handle)
{
    return reinterpret_cast<Handle>(handle);
}

inline Documents& documentsOf(Host& host) { return host.service<Documents>(); }

// The current document; throws HostError(kNoDocumentErr) when none is open.
inline Handle currentDocument(Host& host)
{
    Handle const current = documentsOf(host).current();
    if (current == 0) throw HostError(kNoDocumentErr);
    return current;
}

// A change that the host reports with a notification of `type` after the plug-in's call (Notifiers::post).
inline void postNotification(Host& host, char const* type) { host.service<Notifiers>().post(type); }

// Throws HostError(kBadParameterErr) for a null out-parameter.
template <typename Pointer>
Pointer* required(Pointer* out)
{
    if (out == nullptr) throw HostError(kBadParameterErr);
    return out;
}

} // namespace Nimbrel::HostSim
