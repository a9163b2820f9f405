#include "workers.h"

#include <algorithm>
#include <atomic>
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

} // namespace Workers
