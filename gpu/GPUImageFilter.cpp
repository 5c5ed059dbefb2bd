/*
 * Runs one shader pass of a filter chain: it draws an input texture as a quad into the filter's
 * own framebuffer and then sets the attached targets going. Initialisation fetches a program from
 * the shared cache or builds and links one; setInputSize replaces the framebuffer when the size
 * changes. processFrame then goes through renderQuad, which binds and clears the framebuffer,
 * applies the stored uniforms and draws, and ends in updateTargets. Reading back uses the same
 * framebuffer, and while readingBack is set neither a resize nor a draw gets through.
 */
#include "gpu/GPUImageFilter.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuFailureLog.h"
#include "gpu/ProgramCache.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/FilterTextures.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace
{
    // The one read-back buffer of all filters (the render lock serialises its use).
    std::unique_ptr<std::vector<uint8_t>> readBackBuffer;

    // Corners in triangle strip order: (-1,-1), (1,-1), (-1,1), (1,1). Each row of the texture
    // coordinate table below follows the same order.
    const float quadVertices[8] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };

    // One row for each rotation mode. A row is what rotatedPoint makes of the corners of row 0: in
    // mode 1 the corner (0,0) becomes (1,0) and (1,0) becomes (1,1). The two have to be changed
    // together.
    const float rotationCoordinates[6][8] = {
        { 0, 0, 1, 0, 0, 1, 1, 1 },
        { 1, 0, 1, 1, 0, 0, 0, 1 },
        { 0, 1, 0, 0, 1, 1, 1, 0 },
        { 0, 1, 1, 1, 0, 0, 1, 0 },
        { 1, 0, 0, 0, 1, 1, 0, 1 },
        { 0, 0, 0, 1, 1, 0, 1, 1 },
    };

    /** Reads the bound framebuffer's width x height pixels into a destination of
        another size: row y to row y, over the common part. */
    void readFramebufferInto (uint8_t* pixels, int destWidth, int destHeight, int width, int height)
    {
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        const int w = juce::jmin (width, destWidth);
        const int h = juce::jmin (height, destHeight);
        if (destWidth == width)
        {
            // Rows of the same length: the common rows go straight into the destination.
            if (h > 0)
                glReadPixels (0, 0, width, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            return;
        }

        if (w < 1 || h < 1)
            return;

        // Example: a 100 x 50 frame into rows of 120 pixels is read as 400-byte rows and copied
        // 480 bytes apart; the last 20 pixels of each destination row keep what they held.
        if (destWidth >= width)
        {
            // Whole rows fit: read them packed, then spread them to the longer rows.
            std::vector<uint8_t> rows ((size_t) width * 4 * (size_t) h);
            glReadPixels (0, 0, width, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            for (int y = 0; y < h; ++y)
                std::memcpy (pixels + (size_t) y * (size_t) destWidth * 4, rows.data() + (size_t) y * (size_t) width * 4, (size_t) width * 4);
            return;
        }

        // The destination is narrower: only the left w pixels are read. A 100 x 50 frame into 80 x
        // 60 reads 80 x 50, and the last 10 destination rows stay untouched.
        std::vector<uint8_t> rows ((size_t) w * 4 * (size_t) h);
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        for (int y = 0; y < h; ++y)
            std::memcpy (pixels + (size_t) y * (size_t) destWidth * 4, rows.data() + (size_t) y * (size_t) w * 4, (size_t) w * 4);
    }
}

//==============================================================================
const float* GPUImageFilter::standardQuadVertices() noexcept
{
    return quadVertices;
}

const float* GPUImageFilter::textureCoordinatesForRotation (int mode) noexcept
{
    // A mode outside 0 to 5 takes the unrotated row instead of reading past the table.
    return rotationCoordinates[juce::isPositiveAndBelow (mode, 6) ? mode : 0];
}

juce::String GPUImageFilter::runtimeClassName() const
{
    const char* mangled = typeid (*this).name();
    int status = 0;
    // The demangler returns memory from malloc, hence std::free as the deleter. If it fails, the
    // mangled name is used, which still serves as a cache key.
    std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (mangled, nullptr, nullptr, &status), std::free);
    juce::String name (status == 0 && demangled != nullptr ? demangled.get() : mangled);
    // Keep the bare class name (the form "class X" or "ns::X" becomes "X").
    name = name.replace ("class ", "", true);
    return name.fromLastOccurrenceOf ("::", false, false);
}

//==============================================================================
void GPUImageFilter::processFrame()
{
    renderQuad (standardQuadVertices(), textureCoordinatesForRotation (rotationMode), sourceTexture);
    // Waits until GL has finished the drawing before the targets run.
    glFinish();
    updateTargets();
}

void GPUImageFilter::setInputTexture (unsigned int texture, int)
{
    sourceTexture = texture;
}

void GPUImageFilter::setInputSize (GPUSize size, int)
{
    // Changing the size destroys the framebuffer, which must not happen during a read-back; an
    // equal size keeps the present one and its pixels.
    if (readingBack || size == inputSize)
        return;
    inputSize = size;
    resetFramebuffer();
}

void GPUImageFilter::setInputRotation (int mode, int)
{
    rotationMode = mode;
}

void GPUImageFilter::finishProcessing()
{
    for (auto* target : targets)
        target->finishProcessing();
}

void GPUImageFilter::releaseResources()
{
    // With the program cache in use the program outlives this call, since deleteProgram leaves it
    // in place.
    removeAllTargets();
    deleteOutputTexture();
    destroyFilterFBO();
    deleteProgram();
}

void GPUImageFilter::forceProcessingAtSize (GPUSize size)
{
    // A default size ends the forcing; inputSize keeps its last value.
    if (size == GPUSize())
    {
        forcedSize = false;
        return;
    }
    forcedSize = true;
    inputSize = size;
    forcedMaximumSize = {};
}

void GPUImageFilter::forceMaximumSize (GPUSize size)
{
    if (size == GPUSize())
    {
        forcedSize = false;
        return;
    }
    forcedSize = true;
    // Only the limit is stored here; unlike forceProcessingAtSize, this leaves inputSize alone.
    forcedMaximumSize = size;
}

//==============================================================================
const uint8_t* GPUImageFilter::readPixels (int& outRowBytes)
{
    GPUImageOpenGLESContext::acquire();
    setOutputFBO();
    // Stays set until releasePixels, so each readPixels needs that call after it: until then
    // setInputSize and renderQuad do nothing.
    readingBack = true;

    const GPUSize size = framebufferSize();
    const int width = juce::jmax (0, size.pixelWidth());
    const int height = juce::jmax (0, size.pixelHeight());
    outRowBytes = width * 4;

    // Filled with 0, so without a framebuffer the caller gets transparent black. The buffer is
    // shared by all filters: the pointer holds until the next readPixels or releasePixels on any
    // of them.
    readBackBuffer = std::make_unique<std::vector<uint8_t>> ((size_t) width * (size_t) height * 4, (uint8_t) 0);
    if (width > 0 && height > 0 && framebuffer != 0)
    {
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readBackBuffer->data());
    }
    return readBackBuffer->data();
}

void GPUImageFilter::releasePixels()
{
    readBackBuffer.reset();
    readingBack = false;
}

// Copies into the caller's memory, so the read-back ends within this call and no releasePixels is
// needed. The destination may differ in size from the frame; only the common part is written. It
// must hold width x height x 4 bytes.
bool GPUImageFilter::readPixelsIntoBuffer (uint8_t* pixels, int width, int height)
{
    GPUImageOpenGLESContext::acquire();
    setOutputFBO();
    readingBack = true;

    const GPUSize size = framebufferSize();
    const bool ok = pixels != nullptr && framebuffer != 0 && ! size.isEmpty() && width > 0 && height > 0;
    if (ok)
        readFramebufferInto (pixels, width, height, size.pixelWidth(), size.pixelHeight());

    readingBack = false;
    return ok;
}

//==============================================================================
void GPUImageFilter::initWithFragmentShader (const juce::String& fragmentSource)
{
    initWithShaders (gpuImageVertexShaderText(), fragmentSource);
}

void GPUImageFilter::initWithShaders (const juce::String& vertexSource, const juce::String& fragmentSource)
{
    if (outputTexture == 0)
        createOutputTexture();

    readingBack = false;
    rotationMode = 0;
    backgroundColor = { 0.0f, 0.0f, 0.0f, 0.0f };

    GPUImageOpenGLESContext::acquire();
    program = programForShaders (vertexSource, fragmentSource);
    // A cached program normally arrives linked, with its attributes bound. A new one needs its
    // names bound before the link, or GL would choose the locations itself.
    if (! program->isLinked())
    {
        bindAttributes();
        link();
    }

    // These come after the link because uniform locations exist only in a linked program. An
    // attribute that was never added gives -1, which setClientQuadArrays skips.
    positionAttribute = program->attributeIndex ("position");
    textureCoordinateAttribute = program->attributeIndex ("inputTextureCoordinate");
    inputTextureUniform = program->uniformIndex ("inputImageTexture");
    program->use();
}

GLProgram* GPUImageFilter::programForShaders (const juce::String& vertexSource, const juce::String& fragmentSource)
{
    return cachedOrNewProgram ({}, vertexSource, fragmentSource, true);
}

// Looks up the program under prefix plus class name. With checkFragmentSource set, a cached
// program made from another fragment source is dropped and rebuilt; the vertex source is not
// compared, so programs of one class that differ there need different prefixes. A new program is
// returned unlinked, and useCached only makes a cached one current.
GLProgram* GPUImageFilter::cachedOrNewProgram (const juce::String& keyPrefix, const juce::String& vertexSource,
                                               const juce::String& fragmentSource, bool useCached)
{
    if (filterName.isEmpty())
        filterName = runtimeClassName();

    const juce::String key = keyPrefix + filterName;
    auto& cache = ProgramCache::shared();

    if (useProgramCache)
    {
        if (GLProgram* cached = cache.find (key))
        {
            if (! checkFragmentSource || cache.fragmentSourceFor (key) == fragmentSource)
            {
                if (useCached)
                    cached->use();
                return cached;
            }
            // Taken out of the cache before it is deleted, so the cache holds no pointer to a dead
            // program.
            cache.remove (key);
            delete cached;
        }
    }

    auto* built = new GLProgram (vertexSource, fragmentSource);

    if (useProgramCache)
    {
        cache.remove (key);
        cache.append (key, built, fragmentSource);
    }
    return built;
}

bool GPUImageFilter::linkIfNeeded (GLProgram* p)
{
    if (p == nullptr)
        return false;
    return p->isLinked() || p->link();
}

void GPUImageFilter::deleteUnlessCached (GLProgram*& p)
{
    // A program in the cache is shared and belongs to the cache, so its pointer is left as it is.
    // Otherwise this filter is the owner, and the pointer is cleared to prevent a second delete.
    if (p != nullptr && ! useProgramCache)
    {
        delete p;
        p = nullptr;
    }
}

bool GPUImageFilter::link()
{
    return linkIfNeeded (program);
}

void GPUImageFilter::deleteProgram()
{
    deleteUnlessCached (program);
}

void GPUImageFilter::bindAttributes()
{
    program->addAttribute ("position");
    program->addAttribute ("inputTextureCoordinate");
}

void GPUImageFilter::setupFilterForSize (GPUSize) {}

GPUSize GPUImageFilter::rotatedSize (GPUSize size, int)
{
    return size;
}

// Takes a point in 0 to 1 coordinates to where the rotated quad samples it: (0.25, 0) in mode 1
// gives (1, 0.25). An unknown mode returns the point unchanged.
std::pair<float, float> GPUImageFilter::rotatedPoint (std::pair<float, float> p, int mode)
{
    const float x = p.first, y = p.second;
    switch (mode)
    {
        case 1:  return { 1.0f - y, x };
        case 2:  return { y, 1.0f - x };
        case 3:  return { x, 1.0f - y };
        case 4:  return { 1.0f - x, y };
        case 5:  return { y, x };
        default: return p;
    }
}

//==============================================================================
void GPUImageFilter::resetFramebuffer()
{
    // The new framebuffer is made at once when framebufferSize has pixels; for an empty size none
    // is made until setFilterFBO is called with a usable one.
    destroyFilterFBO();
    setFilterFBO();
}

GPUSize GPUImageFilter::framebufferSize()
{
    return inputSize;
}

GPUSize GPUImageFilter::outputFrameSize()
{
    return inputSize;
}

void GPUImageFilter::createFilterFBO (GPUSize size)
{
    // Works on texture unit 1, so the texture bound on unit 0 is not disturbed. Unit 1 is still
    // active on return, which is why useProgramWithInput selects its own unit.
    glActiveTexture (GL_TEXTURE1);
    GLuint name = 0;
    glGenFramebuffers (1, &name);
    framebuffer = name;
    noteGlObjectsMade();
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);

    glBindTexture (GL_TEXTURE_2D, outputTexture);
    // Passing no pixels allocates storage with undefined content; beginQuadPass clears it before
    // anything is drawn.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, size.pixelWidth(), size.pixelHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, outputTexture, 0);

    const GLenum status = glCheckFramebufferStatus (GL_FRAMEBUFFER);
    // The name stays non-zero after a failure, so setFilterFBO does not try again on each pass;
    // isUsable returns false until destroyFilterFBO resets the flag.
    framebufferFailed = status != GL_FRAMEBUFFER_COMPLETE;
    if (framebufferFailed)
        GpuFailureLog::report ("filter framebuffer of " + juce::String (size.pixelWidth()) + " x " + juce::String (size.pixelHeight())
                               + " is not complete: " + GpuFailureLog::framebufferStatusName (status));

    // Leaves unit 1 without the output texture, which must not be sampled while it is being drawn
    // into.
    glBindTexture (GL_TEXTURE_2D, 0);
}

void GPUImageFilter::destroyFilterFBO()
{
    if (framebuffer == 0)
        return;
    GPUImageOpenGLESContext::acquire();
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    // When the objects are no longer live the name is merely forgotten, as it means nothing in the
    // present context.
    if (glObjectsAreLive())
        glDeleteFramebuffers (1, &framebuffer);
    framebuffer = 0;
    framebufferFailed = false;
}

void GPUImageFilter::setFilterFBO()
{
    const GPUSize size = framebufferSize();
    if (size.isEmpty())
        return;

    // The framebuffer is made on first use, and setupFilterForSize runs only then, once for each
    // new framebuffer.
    if (framebuffer == 0)
    {
        createFilterFBO (size);
        setupFilterForSize (size);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    // Set on every call because other passes on the shared context leave their own viewport
    // behind.
    glViewport (0, 0, size.pixelWidth(), size.pixelHeight());
}

void GPUImageFilter::setOutputFBO()
{
    setFilterFBO();
}

int GPUImageFilter::setExternalFramebuffer (unsigned int newFramebuffer, unsigned int texture, GPUSize size)
{
    framebuffer = newFramebuffer;
    outputTexture = texture;
    // Cuts each side to whole pixels: 99.7 becomes 99.
    inputSize = { (float) (int) size.width, (float) (int) size.height };
    return 0;
}

bool GPUImageFilter::isUsable() const
{
    return program != nullptr && program->isLinked() && ! framebufferFailed
        && GPUImageOpenGLESContext::sharedContext()->isAvailable();
}

//==============================================================================
bool GPUImageFilter::beginQuadPass()
{
    if (readingBack || program == nullptr)
        return false;

    GPUImageOpenGLESContext::acquire();
    setFilterFBO();
    glClearColor (backgroundColor[0], backgroundColor[1], backgroundColor[2], backgroundColor[3]);
    glClear (GL_COLOR_BUFFER_BIT);
    return true;
}

void GPUImageFilter::useProgramWithInput (unsigned int texture, int unit)
{
    // Comes first because glUniform calls act on the current program. The sampler below takes the
    // unit number itself, such as 0, and not GL_TEXTURE0.
    program->use();
    applyUniforms();
    glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
    glBindTexture (GL_TEXTURE_2D, texture);
    glUniform1i (inputTextureUniform, unit);
}

void GPUImageFilter::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (! beginQuadPass())
        return;

    // A program that failed to link (reported when it was built) would leave the
    // previous program current: the frame stays cleared instead.
    if (! program->isLinked())
        return;
    useProgramWithInput (texture);

    // The arrays are client memory: no buffer object may be bound.
    setClientQuadArrays (positionAttribute, vertices, textureCoordinateAttribute, textureCoordinates);

    // Four strip vertices make two triangles that cover the whole viewport.
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
}

void GPUImageFilter::updateTargets()
{
    // targets and targetIndices run in parallel: entry i of one belongs to entry i of the other.
    // The size goes first so that a target can prepare its framebuffer before it draws. Only the
    // size is passed on here, not the texture.
    for (size_t i = 0; i < targets.size(); ++i)
    {
        GPUImageInput* target = targets[i];
        if (target == targetToIgnore)
            continue;
        target->setInputSize (outputFrameSize(), targetIndices[i]);
        target->processFrame();
    }
}

void GPUImageFilter::setBackgroundColor (float r, float g, float b, float a)
{
    backgroundColor = { r, g, b, a };
}

// These three only store the value under its name; it reaches GL when applyUniforms runs before a
// draw, so a value set after processFrame shows in the next frame.
void GPUImageFilter::setInteger (int value, const juce::String& name)     { filtertextures::setNamed (integerUniforms, name, value); }
void GPUImageFilter::setFloat (float value, const juce::String& name)     { filtertextures::setNamed (floatUniforms, name, value); }
void GPUImageFilter::setVec2 (GPUSize value, const juce::String& name)    { filtertextures::setNamed (vec2Uniforms, name, value); }

void GPUImageFilter::applyUniforms()
{
    GPUImageOpenGLESContext::acquire();
    if (program == nullptr)
        return;
    filtertextures::applyUniforms (*program, integerUniforms, floatUniforms, vec2Uniforms);
}

bool GPUImageFilter::readPixelsIntoImage (SxImageRgbaBytes* image)
{
    if (image == nullptr || image->pixels == nullptr)
        return false;
    // The bytes arrive in GL's order, as the shader wrote them, without reordering or division by
    // alpha.
    return readPixelsIntoBuffer (reinterpret_cast<uint8_t*> (image->pixels), image->width, image->height);
}
