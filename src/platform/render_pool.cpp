#include "platform/render_pool.h"

#include <algorithm>
#include <chrono>

namespace failsafe {

namespace {

// How long a waiting thread watches before it sleeps: longer than a frame's work
// between a rouse and the drawing, or between the drawing and the present, short
// beside the 16 ms of a frame at 60 a second, so that between frames the threads
// sleep.
constexpr std::chrono::microseconds kWatchTime{400};

template <typename Ready> bool watchFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kWatchTime;
    while (std::chrono::steady_clock::now() < until) {
        for (std::int32_t turn = 0; turn < 64; ++turn) {
            if (ready()) {
                return true;
            }
        }
        std::this_thread::yield();
    }
    return ready();
}

} // namespace

RenderPool::RenderPool(std::int32_t threads)
    : bandCount(std::max(threads, 1)), bandTimes(static_cast<std::size_t>(bandCount)) {
    workers.reserve(static_cast<std::size_t>(bandCount - 1));
    for (std::int32_t band = 1; band < bandCount; ++band) {
        workers.emplace_back([this, band] { work(band); });
    }
}

RenderPool::~RenderPool() {
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
}

void RenderPool::runBands(void* context, BandFunction function) {
    if (bandCount == 1) {
        function(context, 0);
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        taskContext = context;
        taskFunction = function;
        pending = bandCount - 1;
        ++generation;
    }
    wake.notify_all();
    timeBand(0, context, function);
    if (watchFor([this] { return pending.load() == 0; })) {
        return;
    }
    std::unique_lock<std::mutex> guard(lock);
    done.wait(guard, [this] { return pending.load() == 0; });
}

void RenderPool::timeBand(std::int32_t band, void* context, BandFunction function) {
    const auto start = std::chrono::steady_clock::now();
    function(context, band);
    const std::chrono::duration<float, std::micro> took = std::chrono::steady_clock::now() - start;
    bandTimes[static_cast<std::size_t>(band)].microseconds = took.count();
}

void RenderPool::rouse() {
    if (bandCount == 1) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        ++rousals;
    }
    wake.notify_all();
}

void RenderPool::work(std::int32_t band) {
    std::uint64_t seen = 0;
    const auto ready = [this, &seen] { return stopping.load() || generation.load() != seen; };
    while (true) {
        if (!watchFor(ready)) {
            std::unique_lock<std::mutex> guard(lock);
            // A rouse while the thread was watching is spent: only a later one wakes it.
            const std::uint64_t rousedBefore = rousals;
            wake.wait(guard, [&] { return ready() || rousals != rousedBefore; });
            if (!ready()) {
                continue; // roused: watch for the run
            }
        }
        void* context = nullptr;
        BandFunction function = nullptr;
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (stopping) {
                return;
            }
            seen = generation;
            context = taskContext;
            function = taskFunction;
        }
        timeBand(band, context, function);
        if (pending.fetch_sub(1) == 1) {
            const std::lock_guard<std::mutex> guard(lock);
            done.notify_one();
        }
    }
}

} // namespace failsafe
