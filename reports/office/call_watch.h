// A bound on every call to the office.  While a call is under way (a Scope
// is alive) a thread of its own watches the clock and the user's cancel
// request; past the limit, or on a cancel, it ends the office, so that the
// waiting call fails as calls to an office that went away fail.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace zorv::office {

class CallWatch {
  public:
    enum class Ended {
        No,         // the office was not ended by the watch
        TimedOut,   // a call took longer than the limit
        Cancelled,  // the user asked to cancel while a call waited
    };

    // `endOffice` runs on the watch's thread and must end every process of
    // the office.  `cancelRequested` (may be empty) is polled there as well.
    CallWatch(std::chrono::milliseconds limit, std::function<bool()> cancelRequested,
              std::function<void()> endOffice);
    ~CallWatch();
    CallWatch(const CallWatch&) = delete;
    CallWatch& operator=(const CallWatch&) = delete;

    // One call, or a group of calls bounded as one.  Scopes nest: only the
    // outermost one sets the deadline.
    class Scope {
      public:
        explicit Scope(CallWatch& watch);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        CallWatch& watch_;
    };

    // Why the watch ended the office, if it did; kept until Reset.
    Ended ended() const { return ended_.load(); }
    void Reset() { ended_ = Ended::No; }
    std::chrono::milliseconds limit() const { return limit_; }

  private:
    void Watch();

    const std::chrono::milliseconds limit_;
    const std::function<bool()> cancelRequested_;
    const std::function<void()> endOffice_;
    std::atomic<Ended> ended_{Ended::No};

    std::mutex mutex_;
    std::condition_variable changed_;
    int depth_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    bool stopping_ = false;
    std::thread thread_;
};

// Runs calls on a thread of its own while the calling thread keeps doing
// `whileWaiting` (a desktop program keeps its windows, its Cancel button
// among them, answering while the office works).  A call made from within
// `whileWaiting`, or while another runs, runs directly on the caller.
class CallRunner {
  public:
    explicit CallRunner(std::function<void()> whileWaiting);
    ~CallRunner();
    CallRunner(const CallRunner&) = delete;
    CallRunner& operator=(const CallRunner&) = delete;

    // Runs `call` and returns when it has ended; an exception it throws is
    // thrown here.  Without `whileWaiting` the call simply runs here.
    void Run(const std::function<void()>& call);

  private:
    void Serve();

    const std::function<void()> whileWaiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* call_ = nullptr;
    std::exception_ptr error_;
    bool busy_ = false;
    bool done_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// The limit from ZORV_OFFICE_TIMEOUT (seconds, fractions allowed) when it
// holds a usable number, else `fallback`.
std::chrono::milliseconds CallLimitFromEnvironment(std::chrono::milliseconds fallback);

}  // namespace zorv::office
