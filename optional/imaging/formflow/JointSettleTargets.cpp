/*
 * Builds and drives two framebuffers that take turns as source and target of multi-output passes.
 * ensure makes or reuses them, drawPasses alternates between them, and release empties both. They
 * share the name arrays, where 0 means nothing is made, and the size and count, which are set only
 * once both sets are complete. All GL work needs a current context.
 */
#include "optional/imaging/formflow/JointSettleTargets.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GpuFailureLog.h"

#include <GLES2/gl2.h>

#include <algorithm>

bool JointSettleTargets::ensure (int w, int h, int count, const DrawBufferCalls& calls)
{
    // A refused request returns before release, so targets from an earlier success stay usable.
    // The upper bound also keeps the attachment array from overrunning.
    if (w <= 0 || h <= 0 || count < 2 || count > maxFields || calls.drawBuffers == nullptr)
        return false;
    if (w == width && h == height && count == fields && framebuffers[0] != 0 && framebuffers[1] != 0)
        return true;
    // This zeroes the stored size too, so a build that fails below cannot pass the reuse test on
    // the next call.
    release();

    GLenum attachments[maxFields] {};
    for (int i = 0; i < count; ++i)
        attachments[i] = (GLenum) (GL_COLOR_ATTACHMENT0 + i);
    for (size_t set = 0; set < 2; ++set)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers (1, &framebuffer);
        // The name is stored before anything else can fail, so that release finds and deletes it.
        framebuffers[set] = framebuffer;
        if (framebuffer == 0)
        {
            release();
            return false;
        }
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        for (int i = 0; i < count; ++i)
        {
            GLuint texture = 0;
            glGenTextures (1, &texture);
            textures[set][(size_t) i] = texture;
            if (texture == 0)
            {
                release();
                return false;
            }
            glBindTexture (GL_TEXTURE_2D, texture);
            setLinearClampSampling();
            warmForTexture (w, h);
            glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glFramebufferTexture2D (GL_FRAMEBUFFER, attachments[i], GL_TEXTURE_2D, texture, 0);
        }
        // Draw buffers are state of the bound framebuffer, so setting them once per set here
        // spares drawPasses from doing it.
        calls.drawBuffers (count, attachments);
        const GLenum status = glCheckFramebufferStatus (GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
        {
            GpuFailureLog::report ("settle framebuffer of " + juce::String (count) + " fields, " + juce::String (w) + " x "
                                   + juce::String (h) + " is not complete: " + GpuFailureLog::framebufferStatusName (status));
            release();
            return false;
        }
    }
    width = w;
    height = h;
    fields = count;
    return true;
}

void JointSettleTargets::release()
{
    for (size_t set = 0; set < 2; ++set)
    {
        for (auto& texture : textures[set])
            if (texture != 0)
            {
                glDeleteTextures (1, &texture);
                texture = 0;
            }
        if (framebuffers[set] != 0)
        {
            glDeleteFramebuffers (1, &framebuffers[set]);
            framebuffers[set] = 0;
        }
    }
    width = height = fields = 0;
}

void JointSettleTargets::drawPasses (const std::array<unsigned int, maxFields>& inputs,
                                     const std::array<int, maxFields>& units, int passes, int positionAttribute,
                                     int texCoordAttribute)
{
    static const float positions[] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
    static const float texCoords[] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };
    setClientQuadArrays (positionAttribute, positions, texCoordAttribute, texCoords);

    passes = std::max (passes, 1);
    auto current = inputs;
    for (int j = 0; j < passes; ++j)
    {
        // Counting back from the last pass fixes the end in set 0: 3 passes write sets 0, 1, 0 and
        // 2 passes write 1, 0. The inputs must not be textures of the set written first, or that
        // pass would read its own target.
        const size_t set = (passes - 1 - j) % 2 == 0 ? 0 : 1;
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[set]);
        for (int i = 0; i < fields; ++i)
        {
            glActiveTexture ((GLenum) (GL_TEXTURE0 + units[(size_t) i]));
            glBindTexture (GL_TEXTURE_2D, current[(size_t) i]);
        }
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
        current = textures[set];
    }
}
