// The program-wide request to stop a scoring run (CancelRequested).  One
// flag, owned by the main window (or by the command line), set by the
// cancel-scoring window when the user confirms and read by the run at its
// cancellation checks; the run clears it when it starts.
#pragma once

#include <atomic>

namespace zorv {

class CancelFlag {
  public:
    CancelFlag() = default;
    CancelFlag(const CancelFlag&) = delete;
    CancelFlag& operator=(const CancelFlag&) = delete;

    // Asks the run to stop at its next check.  Lock-free, so a signal
    // handler (Ctrl-C on the command line) may call it too.
    void Request() noexcept { requested_.store(true); }
    // True once Request was called and Reset was not called since.
    bool IsRequested() const noexcept { return requested_.load(); }
    // Clears the request, as the run does when it starts.
    void Reset() noexcept { requested_.store(false); }

  private:
    std::atomic<bool> requested_{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace zorv
