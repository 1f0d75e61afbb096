// What the document suites share: the conversion between the interface's opaque handles and the model's
// handles, and the model itself.
#pragma once

#include "HostSim/Documents.h"
#include "HostSim/Host.h"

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

// Throws HostError(kBadParameterErr) for a null out-parameter.
template <typename Pointer>
Pointer* required(Pointer* out)
{
    if (out == nullptr) throw HostError(kBadParameterErr);
    return out;
}

} // namespace Nimbrel::HostSim
