// AppContext: pushes the host's application context for a plug-in for the length of a scope, through the
// Context suite (sAIAppContext). Code that calls the host outside a host message (a panel runtime listener)
// holds one while it does. A missing suite or a refused push leaves nothing pushed; never throws.
#pragma once

#include "HostSDK/AIContextSuite.h"

class AppContext {
public:
    explicit AppContext(SPPluginRef self)
    {
        if (sAIAppContext == nullptr || sAIAppContext->PushAppContext(self, &mContext) != kNoErr) mContext = nullptr;
    }
    ~AppContext()
    {
        if (mContext != nullptr && sAIAppContext != nullptr) sAIAppContext->PopAppContext(mContext);
    }
    AppContext(AppContext const&) = delete;
    AppContext& operator=(AppContext const&) = delete;

    // Whether the host accepted the push.
    bool isPushed() const { return mContext != nullptr; }

private:
    AIAppContextHandle mContext = nullptr;
};
