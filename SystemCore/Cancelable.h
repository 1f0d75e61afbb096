// The shared cancel flag of a task face. One-way: once cancelled it stays so. Safe to cancel from one thread
// while another asks.
#pragma once

#include <atomic>

namespace Nimbrel::SystemCore {

class Cancelable {
public:
    Cancelable() = default;
    virtual ~Cancelable() = default;
    Cancelable(Cancelable const&) = delete;
    Cancelable& operator=(Cancelable const&) = delete;

    void cancel() { mCancelled.store(true); }
    bool isCancelled() const { return mCancelled.load(); }

private:
    std::atomic<bool> mCancelled{false};
};

} // namespace Nimbrel::SystemCore
