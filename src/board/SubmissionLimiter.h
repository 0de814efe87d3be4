// SubmissionLimiter: how many submissions one address may send: a bucket per address that
// holds at most `perMinute` and fills again at that rate, so that a burst of that many goes
// through and then one more each 60/perMinute seconds. The table of addresses is bounded:
// when it is full, the addresses whose buckets are full again are forgotten first.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class SubmissionLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t maxAddresses = 65536;

    explicit SubmissionLimiter(double perMinute) : perMinute(perMinute) {}

    // True when the address may send one more now (and counts it); otherwise false with the
    // whole seconds until it may in `retryAfter`.
    bool allow(const std::string& address, Clock::time_point now, int& retryAfter);

private:
    struct Bucket {
        double left = 0.0;
        Clock::time_point at;
    };
    void forgetFullBuckets(Clock::time_point now);

    double perMinute;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};
