// SubmissionLimiter: buckets that fill with the time passed since each address last sent.
#include "board/SubmissionLimiter.h"

#include <algorithm>
#include <cmath>

// Refills an address's bucket for the time since its last call, then takes one submission from it
// or reports the wait, all under one mutex.
bool SubmissionLimiter::allow(const std::string& address, Clock::time_point now, int& retryAfter) {
    std::lock_guard<std::mutex> lock(mutex);
    if (perMinute <= 0.0) return true;  // no limit
    auto it = buckets.find(address);
    if (it == buckets.end()) {
        if (buckets.size() >= maxAddresses) forgetFullBuckets(now);
        // When no bucket could be forgotten the whole table is dropped, and each address starts
        // again with a full bucket.
        if (buckets.size() >= maxAddresses) buckets.clear();
        it = buckets.emplace(address, Bucket{perMinute, now}).first;
    }
    Bucket& b = it->second;
    const double seconds = std::chrono::duration<double>(now - b.at).count();
    b.left = std::min(perMinute, b.left + std::max(0.0, seconds) * perMinute / 60.0);
    b.at = now;
    if (b.left >= 1.0) {
        b.left -= 1.0;
        return true;
    }
    // With perMinute 6 and 0.5 left, 0.5 * 60 / 6 gives 5 seconds.
    retryAfter = std::max(1, static_cast<int>(std::ceil((1.0 - b.left) * 60.0 / perMinute)));
    return false;
}

void SubmissionLimiter::forgetFullBuckets(Clock::time_point now) {
    for (auto it = buckets.begin(); it != buckets.end();) {
        const double seconds = std::chrono::duration<double>(now - it->second.at).count();
        if (it->second.left + seconds * perMinute / 60.0 >= perMinute)
            it = buckets.erase(it);
        else
            ++it;
    }
}
