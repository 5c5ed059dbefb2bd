#include "core/system/RowBandPool.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace
{
    /** One run(): its bands, the next one not yet taken and how many have ended. */
    struct Batch
    {
        void (*band) (void*, int) = nullptr;
        void* context = nullptr;
        int bands = 0;
        std::atomic<int> next { 0 };
        int ended = 0;                       // guarded by the pool's lock
        std::condition_variable allEnded;
    };

    class Pool
    {
    public:
        bool run (int bands, void (*band) (void*, int), void* context)
        {
            Batch batch;
            batch.band = band;
            batch.context = context;
            batch.bands = bands;
            {
                std::unique_lock<std::mutex> hold (lock);
                if (! ensureWorkers (bands - 1))
                    return false;
                queue.push_back (&batch);
            }
            // One worker per band to hand out: waking them all would have the rest
            // find nothing left and sleep again.
            for (int b = 0; b < bands - 1; ++b)
                wake.notify_one();

            // The last band here, then whatever no worker has taken yet.
            std::exception_ptr failure;
            try
            {
                band (context, bands - 1);
            }
            catch (...)
            {
                failure = std::current_exception();
            }
            for (int b; (b = batch.next.fetch_add (1)) < bands - 1;)
            {
                try
                {
                    band (context, b);
                }
                catch (...)
                {
                    if (failure == nullptr)
                        failure = std::current_exception();
                }
                finishBand (batch);
            }

            std::unique_lock<std::mutex> hold (lock);
            forget (&batch);
            batch.allEnded.wait (hold, [&batch] { return batch.ended == batch.bands - 1; });
            hold.unlock();
            if (failure != nullptr)
                std::rethrow_exception (failure);
            return true;
        }

        int workers()
        {
            const std::lock_guard<std::mutex> hold (lock);
            return started;
        }

    private:
        /** Starts workers until there are wanted (at most kMostWorkers); false when
            none runs at all. Called with the lock held. */
        bool ensureWorkers (int wanted)
        {
            wanted = wanted < kMostWorkers ? wanted : kMostWorkers;
            while (started < wanted)
            {
                try
                {
                    std::thread ([this] { work(); }).detach();
                }
                catch (...)
                {
                    break;
                }
                ++started;
            }
            return started > 0;
        }

        void work()
        {
            std::unique_lock<std::mutex> hold (lock);
            for (;;)
            {
                wake.wait (hold, [this] { return ! queue.empty(); });
                Batch* batch = queue.front();
                const int b = batch->next.fetch_add (1);
                if (b >= batch->bands - 1)
                {
                    forget (batch);   // every band is taken: the next batch's turn
                    continue;
                }
                hold.unlock();
                // A band's exception ends the process, as it did on a thread of its own.
                batch->band (batch->context, b);
                hold.lock();
                endBandLocked (*batch);
            }
        }

        void finishBand (Batch& batch)
        {
            const std::lock_guard<std::mutex> hold (lock);
            endBandLocked (batch);
        }

        static void endBandLocked (Batch& batch)
        {
            if (++batch.ended == batch.bands - 1)
                batch.allEnded.notify_all();
        }

        void forget (Batch* batch)
        {
            for (auto it = queue.begin(); it != queue.end(); ++it)
                if (*it == batch)
                {
                    queue.erase (it);
                    return;
                }
        }

        static constexpr int kMostWorkers = 63;
        std::mutex lock;
        std::condition_variable wake;
        std::deque<Batch*> queue;
        int started = 0;
    };

    /** Never destroyed: its detached workers wait on it until the process ends. */
    Pool& pool()
    {
        static Pool* const shared = new Pool();
        return *shared;
    }
}

bool RowBandPool::run (int bands, void (*band) (void*, int), void* context)
{
    if (bands <= 1)
    {
        if (bands == 1)
            band (context, 0);
        return true;
    }
    return pool().run (bands, band, context);
}

int RowBandPool::workerCount()
{
    return pool().workers();
}
