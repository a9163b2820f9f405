#include "workers.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Workers
{

int count()
{
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 64);
}

void run(int pieces, int threads, const std::function<void(int, int)> &piece)
{
    std::atomic<int> next { 0 };
    const auto work = [&](int worker) {
        for (int i = next++; i < pieces; i = next++)
            piece(i, worker);
    };
    std::vector<std::thread> helpers;
    const int extra = std::min(threads, pieces) - 1;
    helpers.reserve(static_cast<size_t>(std::max(extra, 0)));
    for (int t = 0; t < extra; ++t) {
        try {
            helpers.emplace_back(work, t + 1);
        } catch (...) {
            break; // no more threads to be had: those running finish the job
        }
    }
    work(0);
    for (std::thread &h : helpers)
        h.join();
}

void runInOrder(
    int pieces, int threads, const std::function<void(int, int)> &make, const std::function<void(int)> &take)
{
    if (pieces <= 0)
        return;
    std::unique_ptr<std::atomic<bool>[]> made(new std::atomic<bool>[size_t(pieces)]);
    for (int i = 0; i < pieces; ++i)
        made[size_t(i)].store(false, std::memory_order_relaxed);
    std::mutex taking;
    std::atomic<int> next { 0 }; // changed under taking
    run(pieces, threads, [&](int i, int worker) {
        make(i, worker);
        made[size_t(i)].store(true, std::memory_order_release);
        // A thread that finds another taking goes on making; the taker looks
        // again after letting go, for a piece made while it held on.
        while (taking.try_lock()) {
            int k = next.load(std::memory_order_relaxed);
            for (; k < pieces && made[size_t(k)].load(std::memory_order_acquire); ++k)
                take(k);
            next.store(k, std::memory_order_release);
            taking.unlock();
            k = next.load(std::memory_order_acquire);
            if (k >= pieces || !made[size_t(k)].load(std::memory_order_acquire))
                break;
        }
    });
    // Every thread has ended: what is left is made and waits only to be taken.
    for (int k = next.load(); k < pieces; ++k)
        take(k);
}

} // namespace Workers
