#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuFailureLog.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <thread>

namespace
{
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
            GPUImageOpenGLESContext::acquire();
            GPUImageOpenGLESContext::forceRelease();
        }

        void SetUp() override
        {
            unbind();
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
        GPUImageOpenGLESContext::acquire();
        GPUImageOpenGLESContext::acquire(); // a graph operation that never releases
        workerHadContext = sharedIsCurrent();
        workerVersion = queryGlVersion();
        GPUImageOpenGLESContext::release();
        GPUImageOpenGLESContext::forceRelease();
    });
    worker.join();

    EXPECT_TRUE (workerHadContext);
    EXPECT_TRUE (workerVersion.contains ("OpenGL ES")) << workerVersion.toStdString();

    GPUImageOpenGLESContext::acquire();
    EXPECT_TRUE (sharedIsCurrent());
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

    GPUImageOpenGLESContext fresh;
    fresh.releaseContext(); // creates the EGL objects, count -1, unbound
    EXPECT_EQ (fresh.getCreationAttempts(), 1);
    EXPECT_EQ (fresh.getNestingCount(), -1);
    EXPECT_FALSE (fresh.hasCreationFailed());
    EXPECT_FALSE (fresh.isCurrentOnThisThread());

    fresh.acquireContext();
    EXPECT_EQ (fresh.getNestingCount(), 0);
    EXPECT_TRUE (fresh.isCurrentOnThisThread());
    EXPECT_EQ (fresh.getCreationAttempts(), 1) << "created once";
    fresh.releaseContext();
    EXPECT_FALSE (fresh.isCurrentOnThisThread());
}

TEST (GpuContextInstance, BogusDisplayIsReportedOnceAndNeverRetried)
{
    GpuFailureLog::resetForTesting();
    GPUImageOpenGLESContext bogus (0x0BAD); // no such EGL platform

    bogus.acquireContext();
    EXPECT_EQ (bogus.getNestingCount(), 1) << "acquire still counts";
    EXPECT_TRUE (bogus.hasCreationFailed());
    EXPECT_FALSE (bogus.isAvailable());
    EXPECT_FALSE (bogus.isCurrentOnThisThread());
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);

    const auto message = bogus.getFailureMessage();
    EXPECT_TRUE (message.contains ("eglGetPlatformDisplayEXT")) << message.toStdString();
    EXPECT_TRUE (message.contains ("EGL_BAD_PARAMETER")) << message.toStdString();
    EXPECT_EQ (GpuFailureLog::getReportCount(), 1);
    EXPECT_TRUE (GpuFailureLog::getLastFailure().contains ("unavailable"));

    bogus.acquireContext();
    bogus.releaseContext();
    bogus.forceReleaseContext();
    EXPECT_EQ (bogus.getCreationAttempts(), 1) << "a failed set-up is not retried";
    EXPECT_EQ (bogus.getNestingCount(), 0);
    EXPECT_EQ (GpuFailureLog::getReportCount(), 1) << "reported once";
}

TEST (GpuContextLimits, MaxTextureSizeNeverBelow2048)
{
    const struct { int device, stored; } cases[] = { { 1024, 2048 }, { 0, 2048 }, { 2048, 2048 }, { 4096, 4096 }, { 16384, 16384 } };
    for (const auto& c : cases)
        EXPECT_EQ (maxTextureSizeForDevice (c.device), c.stored) << c.device;

    const int stored = storeMaxTextureSize();
    EXPECT_EQ (stored, maxTextureSize);
    EXPECT_GE (maxTextureSize, 2048);
    EXPECT_EQ (GPUImageOpenGLESContext::sharedContext()->getNestingCount(), 0);

    GPUImageOpenGLESContext::acquire();
    const int device = queryGlMaxTextureSize();
    EXPECT_EQ (maxTextureSize, maxTextureSizeForDevice (device));
    setGlMaxTextureSizeForTesting (64);
    EXPECT_EQ (queryGlMaxTextureSize(), 64);
    setGlMaxTextureSizeForTesting (0);
    EXPECT_EQ (queryGlMaxTextureSize(), device);
    GPUImageOpenGLESContext::forceRelease();
}
