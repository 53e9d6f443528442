#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace failsafe {

// Threads made once, at start, that share the drawing of a frame: each call of run
// hands every thread one band of the work, the calling thread included, and returns
// when all bands are done. Between frames the threads sleep on a condition variable
// and cost nothing. The bands must write disjoint bytes, so that every thread count
// draws the same picture. A frame runs the pool twice, to draw and to present, so a
// waiting thread first watches for the next run for a few hundred microseconds,
// which a condition variable's wake-up can take on a busy machine, and only then
// sleeps: an idle game costs no core.
class RenderPool {
public:
    // threads counts the calling thread: 1 makes no thread at all.
    explicit RenderPool(std::int32_t threads);
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    std::int32_t bands() const { return bandCount; }
    // How long band `band` of the last run took on its thread, in microseconds: read
    // once run has returned, for a caller that moves work between the bands.
    float bandMicroseconds(std::int32_t band) const {
        return bandTimes[static_cast<std::size_t>(band)].microseconds;
    }

    // Wakes the sleeping threads to watch for a run that is about to come: called as a
    // frame begins, their wake-up (some 65 us after a 16 ms pause on a shared
    // machine, now and then milliseconds) overlaps the frame's other work instead of
    // delaying its drawing. Threads that see no run sleep again after the watch.
    void rouse();

    // Calls task(band) for each band from 0 to bands() - 1, at once on every thread.
    template <typename Task> void run(Task& task) {
        runBands(&task, [](void* context, std::int32_t band) { (*static_cast<Task*>(context))(band); });
    }

private:
    using BandFunction = void (*)(void* context, std::int32_t band);

    void runBands(void* context, BandFunction function);
    void work(std::int32_t band);
    void timeBand(std::int32_t band, void* context, BandFunction function);

    // Each band's time on a cache line of its own, as each is written by its thread.
    struct alignas(64) BandTime {
        float microseconds = 0.0f;
    };

    std::int32_t bandCount;
    std::vector<BandTime> bandTimes;
    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable done;
    std::atomic<std::uint64_t> generation{0}; // one more for every run
    std::atomic<std::int32_t> pending{0};     // bands of this run not yet done by the workers
    std::atomic<bool> stopping{false};
    std::uint64_t rousals = 0; // one more for every rouse; under the lock
    void* taskContext = nullptr;
    BandFunction taskFunction = nullptr;
};

} // namespace failsafe
