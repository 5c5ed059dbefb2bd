/*
 * Tests how the shared GPU context is counted, bound to threads, created and reported when
 * creation fails. Acquire raises a nesting count and makes the context current on the calling
 * thread; release lowers the count, and force-release closes whatever is open. Creation happens
 * once, on first need or on a background thread that later calls wait for, and a failure is
 * remembered and logged a single time. Some tests use the process-wide instance, which carries its
 * count from one test to the next, while others build their own objects to see creation from the
 * start.
 */
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuFailureLog.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    // The answer holds for the calling thread only; on a worker it tells whether that worker has
    // the context.
    bool sharedIsCurrent()
    {
        return GPUImageOpenGLESContext::sharedContext()->isCurrentOnThisThread();
    }

    struct SharedContextTest : ::testing::Test
    {
        // acquire + forceRelease always ends unbound with a count of 0, whatever
        // an earlier test left behind.
        static void unbind()
        {
            // A count of 0 does not prove the context is unbound: the force-release test ends at 0
            // with it still current. Acquiring first takes the count to 1, which gives
            // forceRelease something to close.
            GPUImageOpenGLESContext::acquire();
            GPUImageOpenGLESContext::forceRelease();
        }

        void SetUp() override
        {
            unbind();
            // A fatal failure in SetUp makes googletest skip the test body, so no test runs its GL
            // calls without a GPU; TearDown still follows.
            ASSERT_TRUE (GPUImageOpenGLESContext::isGpuAvailable()) << GPUImageOpenGLESContext::sharedContext()->getFailureMessage().toStdString();
        }
        void TearDown() override { unbind(); }
    };
}

TEST_F (SharedContextTest, NestedAcquireKeepsContextUntilOutermostRelease)
{
    auto* ctx = GPUImageOpenGLESContext::sharedContext();
    EXPECT_EQ (GPUImageOpenGLESContext::sharedContext(), ctx) << "one instance per process";

    GPUImageOpenGLESContext::acquire();
    GPUImageOpenGLESContext::acquire();
    EXPECT_EQ (ctx->getNestingCount(), 2);
    EXPECT_TRUE (sharedIsCurrent());

    // Only the step from 1 to 0 unbinds; this inner release must leave the context to the outer
    // user.
    GPUImageOpenGLESContext::release();
    EXPECT_EQ (ctx->getNestingCount(), 1);
    EXPECT_TRUE (sharedIsCurrent());

    GPUImageOpenGLESContext::release();
    EXPECT_EQ (ctx->getNestingCount(), 0);
    EXPECT_FALSE (sharedIsCurrent());
}

TEST_F (SharedContextTest, ForceReleaseClosesAllAcquisitions)
{
    auto* ctx = GPUImageOpenGLESContext::sharedContext();
    for (int i = 0; i < 5; ++i)
        GPUImageOpenGLESContext::acquire();
    ASSERT_EQ (ctx->getNestingCount(), 5);

    GPUImageOpenGLESContext::forceRelease();
    EXPECT_EQ (ctx->getNestingCount(), 0);
    EXPECT_FALSE (sharedIsCurrent());

    // A repeated forceRelease stays at 0, unlike release, which goes on counting below it.
    GPUImageOpenGLESContext::forceRelease();
    EXPECT_EQ (ctx->getNestingCount(), 0);

    // An unmatched release goes below zero and unbinds; the next acquire comes back to 0.
    GPUImageOpenGLESContext::release();
    EXPECT_EQ (ctx->getNestingCount(), -1);
    EXPECT_FALSE (sharedIsCurrent());
    GPUImageOpenGLESContext::acquire();
    EXPECT_EQ (ctx->getNestingCount(), 0);
    EXPECT_TRUE (sharedIsCurrent());
}

TEST_F (SharedContextTest, AnotherThreadTakesOverAfterForceRelease)
{
    bool workerHadContext = false;
    juce::String workerVersion;
    std::thread worker ([&]
    {
        // Two acquires and one release leave a count of 1, and forceRelease closes that last one.
        // The worker has to unbind before it ends, since an EGL context can be current on only one
        // thread at a time.
        GPUImageOpenGLESContext::acquire();
        GPUImageOpenGLESContext::acquire(); // a graph operation that never releases
        workerHadContext = sharedIsCurrent();
        workerVersion = queryGlVersion();
        GPUImageOpenGLESContext::release();
        GPUImageOpenGLESContext::forceRelease();
    });
    // The join comes before the worker's results are read, so the plain variables need no lock.
    worker.join();

    EXPECT_TRUE (workerHadContext);
    EXPECT_TRUE (workerVersion.contains ("OpenGL ES")) << workerVersion.toStdString();

    GPUImageOpenGLESContext::acquire();
    EXPECT_TRUE (sharedIsCurrent());
    // A count of 1 shows that the worker left no acquisition behind.
    EXPECT_EQ (GPUImageOpenGLESContext::sharedContext()->getNestingCount(), 1);
}

TEST (GpuContextInstance, ReleaseAndForceReleaseOnAFreshObject)
{
    {
        GPUImageOpenGLESContext fresh;
        fresh.forceReleaseContext(); // count 0: nothing happens, nothing is created
        EXPECT_EQ (fresh.getCreationAttempts(), 0);
        EXPECT_EQ (fresh.getNestingCount(), 0);
    }

    // A second new object, so that the creation attempts counted below come from releaseContext
    // alone.
    GPUImageOpenGLESContext fresh;
    fresh.releaseContext(); // creates the EGL objects, count -1, unbound
    EXPECT_EQ (fresh.getCreationAttempts(), 1);
    EXPECT_EQ (fresh.getNestingCount(), -1);
    EXPECT_FALSE (fresh.hasCreationFailed());
    EXPECT_FALSE (fresh.isCurrentOnThisThread());

    // The count only gets back to 0, yet the context is bound: acquire binds whatever the count
    // is.
    fresh.acquireContext();
    EXPECT_EQ (fresh.getNestingCount(), 0);
    EXPECT_TRUE (fresh.isCurrentOnThisThread());
    EXPECT_EQ (fresh.getCreationAttempts(), 1) << "created once";
    // This goes from 0 to -1 and unbinds again.
    fresh.releaseContext();
    EXPECT_FALSE (fresh.isCurrentOnThisThread());
}

TEST (GpuContextInstance, BogusDisplayIsReportedOnceAndNeverRetried)
{
    GpuFailureLog::resetForTesting();
    GPUImageOpenGLESContext bogus (0x0BAD); // no such EGL platform

    bogus.acquireContext();
    // Counting goes on without a context, so callers can pair acquire and release without asking
    // first whether set-up worked.
    EXPECT_EQ (bogus.getNestingCount(), 1) << "acquire still counts";
    EXPECT_TRUE (bogus.hasCreationFailed());
    EXPECT_FALSE (bogus.isAvailable());
    EXPECT_FALSE (bogus.isCurrentOnThisThread());
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);

    // The message must name both the EGL call that failed and its error code.
    const auto message = bogus.getFailureMessage();
    EXPECT_TRUE (message.contains ("eglGetPlatformDisplayEXT")) << message.toStdString();
    EXPECT_TRUE (message.contains ("EGL_BAD_PARAMETER")) << message.toStdString();
    EXPECT_EQ (GpuFailureLog::getReportCount(), 1);
    EXPECT_TRUE (GpuFailureLog::getLastFailure().contains ("unavailable"));

    // From 1 the count goes to 2, then 1, then 0, and none of the three calls tries the set-up
    // again or adds a report.
    bogus.acquireContext();
    bogus.releaseContext();
    bogus.forceReleaseContext();
    EXPECT_EQ (bogus.getCreationAttempts(), 1) << "a failed set-up is not retried";
    EXPECT_EQ (bogus.getNestingCount(), 0);
    EXPECT_EQ (GpuFailureLog::getReportCount(), 1) << "reported once";
}

namespace
{
    /** Records the thread of every line the framework's logger is given. */
    struct ThreadRecordingLogger : juce::Logger
    {
        // JUCE keeps only a plain pointer to the current logger and does not own it, so the
        // destructor has to take it out before the object goes away.
        ThreadRecordingLogger()  { juce::Logger::setCurrentLogger (this); }
        ~ThreadRecordingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

        void logMessage (const juce::String& message) override
        {
            // Lines may come from several threads. Both lists grow under one lock, so threads[i]
            // always belongs to lines[i].
            const std::lock_guard<std::mutex> sl (lock);
            lines.add (message);
            threads.push_back (std::this_thread::get_id());
        }

        std::mutex lock;
        juce::StringArray lines;
        std::vector<std::thread::id> threads;
    };
}

TEST (GpuContextBackground, ContextMadeOnAnotherThreadIsUsedHere)
{
    GPUImageOpenGLESContext ctx;
    ctx.startCreatingInBackground();
    ctx.startCreatingInBackground(); // started already: no second thread

    // The set-up thread leaves the context current nowhere, so this thread can take it.
    ctx.acquireContext();
    // The set-up ran on another thread, but acquiring waits for it and then binds the context
    // here.
    EXPECT_TRUE (ctx.isCurrentOnThisThread());
    EXPECT_TRUE (queryGlVersion().contains ("OpenGL ES")) << queryGlVersion().toStdString();
    EXPECT_EQ (ctx.getCreationAttempts(), 1);
    EXPECT_FALSE (ctx.hasCreationFailed());
    EXPECT_NE (ctx.getGeneration(), 0u);
    EXPECT_EQ (ctx.getNestingCount(), 1);
    // The context must be released here before the worker below can make it current.
    ctx.releaseContext();
    EXPECT_FALSE (ctx.isCurrentOnThisThread());
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);

    // Another thread takes it the same way.
    bool workerHadContext = false;
    std::thread worker ([&]
    {
        // Acquire and release are paired inside the worker, so the context is free again when the
        // thread ends.
        ctx.acquireContext();
        workerHadContext = ctx.isCurrentOnThisThread() && queryGlVersion().contains ("OpenGL ES");
        ctx.releaseContext();
    });
    worker.join();
    EXPECT_TRUE (workerHadContext);
    EXPECT_EQ (ctx.getCreationAttempts(), 1) << "created once";

    // A context set up already starts no thread.
    ctx.startCreatingInBackground();
    EXPECT_EQ (ctx.getCreationAttempts(), 1);
}

TEST (GpuContextBackground, EveryCallWaitsForTheSetUp)
{
    // Whichever call comes first after the start sees the finished set-up.
    const std::function<void (GPUImageOpenGLESContext&)> firstCalls[] = {
        [] (GPUImageOpenGLESContext& c) { EXPECT_TRUE (c.isAvailable()); },
        [] (GPUImageOpenGLESContext& c) { EXPECT_NE (c.ensureEglContext(), nullptr); },
        [] (GPUImageOpenGLESContext& c) { EXPECT_EQ (c.getCreationAttempts(), 1); },
        [] (GPUImageOpenGLESContext& c) { EXPECT_NE (c.getGeneration(), 0u); },
        [] (GPUImageOpenGLESContext& c) { EXPECT_FALSE (c.isCurrentOnThisThread()); },
        [] (GPUImageOpenGLESContext& c) { c.releaseContext(); EXPECT_EQ (c.getCreationAttempts(), 1); },
    };
    for (const auto& first : firstCalls)
    {
        // Each call gets an object of its own, because only the first call after the start can
        // meet a set-up that is still running.
        GPUImageOpenGLESContext ctx;
        ctx.startCreatingInBackground();
        first (ctx);
        EXPECT_EQ (ctx.getCreationAttempts(), 1);
        // Holds for every call in the list: none of them acquires, and the background thread does
        // not leave the context bound here.
        EXPECT_FALSE (ctx.isCurrentOnThisThread());
    }

    // Destroyed while the set-up may still run: the destructor waits for it.
    {
        // Nothing is called between the start and the end of the scope, so waiting is left to the
        // destructor alone.
        GPUImageOpenGLESContext ctx;
        ctx.startCreatingInBackground();
    }
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST (GpuContextBackground, FailureIsReportedOnceByTheThreadThatWaits)
{
    GpuFailureLog::resetForTesting();
    // Declared before the context, so it is destroyed after it and still catches anything logged
    // while the context goes away.
    ThreadRecordingLogger logger;

    GPUImageOpenGLESContext bogus (0x0BAD); // no such EGL platform
    bogus.startCreatingInBackground();
    // The first call to wait for the failed set-up is also the one that reports it, which the
    // thread check at the end relies on.
    bogus.acquireContext();
    EXPECT_EQ (bogus.getNestingCount(), 1) << "acquire still counts";
    EXPECT_TRUE (bogus.hasCreationFailed());
    EXPECT_FALSE (bogus.isAvailable());
    EXPECT_FALSE (bogus.isCurrentOnThisThread());

    // The same message as a set-up on the calling thread gives.
    const auto message = bogus.getFailureMessage();
    EXPECT_TRUE (message.contains ("eglGetPlatformDisplayEXT")) << message.toStdString();
    EXPECT_TRUE (message.contains ("EGL_BAD_PARAMETER")) << message.toStdString();
    EXPECT_EQ (GpuFailureLog::getReportCount(), 1);
    EXPECT_EQ (GpuFailureLog::getLastFailure(), message + "; GPU rendering is unavailable");

    bogus.releaseContext();
    bogus.startCreatingInBackground(); // failed already: not tried again
    EXPECT_EQ (bogus.getCreationAttempts(), 1);
    EXPECT_EQ (GpuFailureLog::getReportCount(), 1) << "reported once";

    // Guards the lists against a thread that might still be logging.
    const std::lock_guard<std::mutex> sl (logger.lock);
    // Fatal on a mismatch, since the lines below index element 0 of both lists.
    ASSERT_EQ (logger.lines.size(), 1) << logger.lines.joinIntoString ("\n").toStdString();
    EXPECT_EQ (logger.lines[0], "GPU: " + message + "; GPU rendering is unavailable");
    EXPECT_EQ (logger.threads[0], std::this_thread::get_id()) << "the log line comes from the waiting thread";
}

TEST (GpuContextLimits, MaxTextureSizeNeverBelow2048)
{
    // Smaller device values, 0 included, are raised to 2048, and larger ones pass through
    // unchanged: 1024 gives 2048, 4096 stays 4096.
    const struct { int device, stored; } cases[] = { { 1024, 2048 }, { 0, 2048 }, { 2048, 2048 }, { 4096, 4096 }, { 16384, 16384 } };
    for (const auto& c : cases)
        EXPECT_EQ (maxTextureSizeForDevice (c.device), c.stored) << c.device;

    // The call returns the size and also writes it to the global maxTextureSize, and must leave no
    // acquisition open on the shared context.
    const int stored = storeMaxTextureSize();
    EXPECT_EQ (stored, maxTextureSize);
    EXPECT_GE (maxTextureSize, 2048);
    EXPECT_EQ (GPUImageOpenGLESContext::sharedContext()->getNestingCount(), 0);

    GPUImageOpenGLESContext::acquire();
    // Queried under an acquisition of its own, because GL answers only while a context is current.
    const int device = queryGlMaxTextureSize();
    EXPECT_EQ (maxTextureSize, maxTextureSizeForDevice (device));
    setGlMaxTextureSizeForTesting (64);
    EXPECT_EQ (queryGlMaxTextureSize(), 64);
    // 0 ends the override and brings back the device's own value. Left at 64, it would carry over
    // into whatever queries the size next.
    setGlMaxTextureSizeForTesting (0);
    EXPECT_EQ (queryGlMaxTextureSize(), device);
    GPUImageOpenGLESContext::forceRelease();
}
