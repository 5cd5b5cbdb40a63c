/*
 * Guards calls that may hang. While at least one Scope is alive, CallWatch's thread calls
 * endOffice_ once the limit passes or cancelRequested_ returns true; nested Scopes share the
 * outermost Scope's deadline. CallRunner runs a call on a worker thread while the caller keeps
 * calling whileWaiting_, and rethrows the call's exception on the caller's thread.
 * CallLimitFromEnvironment reads the limit in seconds from ZORV_OFFICE_TIMEOUT.
 */
#include "reports/office/call_watch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

namespace zorv::office {

namespace {

// How often a waiting call looks at the cancel request.
constexpr auto kCancelPoll = std::chrono::milliseconds(50);

// How long a call runs before the caller's events are let in, and between
// two looks at them.
constexpr auto kWaitingSlice = std::chrono::milliseconds(10);

// A day: longer limits are taken as a mistake.
constexpr double kLongestLimitSeconds = 86400;

}  // namespace

CallWatch::CallWatch(std::chrono::milliseconds limit, std::function<bool()> cancelRequested,
                     std::function<void()> endOffice)
    : limit_(limit),
      cancelRequested_(std::move(cancelRequested)),
      endOffice_(std::move(endOffice)),
      thread_([this] { Watch(); }) {}

CallWatch::~CallWatch() {
    {
        // Setting stopping_ under the lock and then notifying wakes Watch at once; join then also
        // waits for any endOffice_ call already running.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

CallWatch::Scope::Scope(CallWatch& watch) : watch_(watch) {
    {
        const std::lock_guard lock(watch_.mutex_);
        // Only the outermost Scope starts the clock; nested Scopes run under its deadline.
        if (watch_.depth_++ > 0) {
            return;
        }
        watch_.deadline_ = std::chrono::steady_clock::now() + watch_.limit_;
    }
    watch_.changed_.notify_all();
}

CallWatch::Scope::~Scope() {
    const std::lock_guard lock(watch_.mutex_);
    --watch_.depth_;
}

void CallWatch::Watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (depth_ == 0 || ended_ != Ended::No) {
            // Nothing to watch, or the office of this call is ended already.
            changed_.wait_for(lock, kCancelPoll);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        Ended reason = Ended::No;
        if (now >= deadline_) {
            reason = Ended::TimedOut;
        } else if (cancelRequested_ && cancelRequested_()) {
            reason = Ended::Cancelled;
        }
        if (reason == Ended::No) {
            // The watcher wakes at the earlier of the deadline and the next cancel poll, so a
            // deadline 20 ms away is met at 20 ms, not 50.
            changed_.wait_until(lock, std::min(deadline_, now + kCancelPoll));
            continue;
        }
        // ended_ is set before unlocking, so the loop then idles instead of calling again.
        // endOffice_ runs without the lock, so Scopes are not blocked while it runs.
        ended_ = reason;
        lock.unlock();
        endOffice_();
        lock.lock();
    }
}

CallRunner::CallRunner(std::function<void()> whileWaiting)
    : whileWaiting_(std::move(whileWaiting)) {
    if (whileWaiting_) {
        thread_ = std::thread([this] { Serve(); });
    }
}

CallRunner::~CallRunner() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void CallRunner::Run(const std::function<void()>& call) {
    std::unique_lock lock(mutex_);
    // With no worker, or while another call is busy (such as one started from whileWaiting_), the
    // call runs directly on this thread.
    if (!thread_.joinable() || busy_) {
        lock.unlock();
        call();
        return;
    }
    busy_ = true;
    done_ = false;
    error_ = nullptr;
    call_ = &call;
    changed_.notify_all();
    // Quick calls end before the first look; only a call that takes a while
    // lets the caller's events in.
    while (!changed_.wait_for(lock, kWaitingSlice, [this] { return done_; })) {
        lock.unlock();
        whileWaiting_();
        lock.lock();
    }
    busy_ = false;
    const auto error = std::exchange(error_, nullptr);
    lock.unlock();
    if (error) {
        std::rethrow_exception(error);
    }
}

void CallRunner::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || call_ != nullptr; });
        if (stopping_) {
            return;
        }
        // Clearing call_ keeps the same call from running twice. The call runs unlocked, so Run
        // can keep calling whileWaiting_.
        const auto* call = std::exchange(call_, nullptr);
        lock.unlock();
        std::exception_ptr error;
        try {
            (*call)();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        error_ = error;
        done_ = true;
        changed_.notify_all();
    }
}

std::chrono::milliseconds CallLimitFromEnvironment(std::chrono::milliseconds fallback) {
    const char* text = std::getenv("ZORV_OFFICE_TIMEOUT");
    if (text == nullptr || *text == 0) {
        return fallback;
    }
    // Read without regard to the locale: "0.5" is half a second everywhere.
    const std::string_view value(text);
    double seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) ||
        seconds <= 0 || seconds > kLongestLimitSeconds) {
        return fallback;
    }
    // "0.5" gives 500 ms, and "0.0001" rounds to 0 and is raised to 1 ms. Malformed text, trailing
    // text, values of zero or less, infinities, and values above a day all give fallback.
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * 1000)));
}

}  // namespace zorv::office
