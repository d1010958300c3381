/*
 * Turns a retry number into a pause, spent in the sleep function or by blocking the calling
 * thread.
 */
#include "service/tasks/RetryPolicy.h"

#include <thread>

std::chrono::milliseconds RetryPolicy::delayBeforeRetry(int retryNumber) const
{
    if (delays.isEmpty() || retryNumber < 0)
        return std::chrono::milliseconds(0);
    // With delays of 100 and 500 ms, retry 0 waits 100 and retry 5 waits 500.
    return delays.at(std::min<qsizetype>(retryNumber, delays.size() - 1));
}

void RetryPolicy::pause(int retryNumber) const
{
    const auto delay = delayBeforeRetry(retryNumber);
    if (delay.count() <= 0)
        return;
    if (sleep)
        sleep(delay);
    else
        std::this_thread::sleep_for(delay);
}
