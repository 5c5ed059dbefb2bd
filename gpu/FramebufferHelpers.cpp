/*
 * Moves pixels between images in memory and GL textures or framebuffers, and makes framebuffers
 * for that and for drawing. The usual path binds a texture on unit 1 and draws it as a full quad
 * through a helper program; glReadPixels follows when an image is wanted.
 * readFramebufferDividing() skips that draw and converts on the CPU, with a table the dividing
 * program itself has filled. The programs, the extension answers and the table sit in statics tied
 * to the context and are renewed when it changes. The GL functions need a current context, and
 * several leave the framebuffer binding or the active unit changed.
 */
#include "gpu/FramebufferHelpers.h"

#include "gpu/FramebufferPool.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuFailureLog.h"
#include "gpu/ShaderText.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/HeapWarmth.h"
#include "core/system/RowBands.h"
#include "core/system/SxSmartPtr.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    // The last value is the count that sizes the array in helperProgram(). A new program goes
    // before it and needs its own case in fragmentBodyName(), or it would get the raw read-back
    // text.
    enum HelperProgram { uploadProgram, readBackDividingProgram, readBackRawProgram, numHelperPrograms };

    const char* fragmentBodyName (HelperProgram which)
    {
        switch (which)
        {
            case uploadProgram:           return "Swizzled/Upload.glsl";
            case readBackDividingProgram: return "Swizzled/ReadBackDividing.glsl";
            case readBackRawProgram:
            default:                      return "Swizzled/ReadBackRaw.glsl";
        }
    }

    /** The process-wide helper programs, built at first use (and again after a lost context). */
    GLProgram* helperProgram (HelperProgram which)
    {
        static std::unique_ptr<GLProgram> programs[numHelperPrograms];
        auto& slot = programs[which];
        if (slot != nullptr && ! slot->belongsToCurrentContext())
            slot.reset(); // the destructor makes no GL call for a dead context

        if (slot == nullptr)
        {
            slot = std::make_unique<GLProgram> (gpuImageVertexShaderText(), swizzledFragmentShaderText (fragmentBodyName (which)));
            // The order matters: drawFullScreen() feeds positions to attribute 0 and texture
            // coordinates to attribute 1.
            slot->addAttribute ("position");
            slot->addAttribute ("inputTextureCoordinate");
            slot->link();
        }
        return slot.get();
    }

    /** Draws the texture bound on unit 1 as a full-screen quad with the program. */
    void drawFullScreen (GLProgram& program)
    {
        program.use();
        glUniform1i (program.uniformIndex ("inputImageTexture"), 1);
        setClientQuadArrays (0, GPUImageFilter::standardQuadVertices(), 1, GPUImageFilter::textureCoordinatesForRotation (0));
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    }

    /** A new width x height RGBA texture (LINEAR, CLAMP_TO_EDGE) holding the bytes,
        left bound on texture unit 1, which is left active. */
    GLuint uploadRgbaTextureOnUnit1 (int width, int height, const void* bytes)
    {
        GLuint texture = 0;
        glActiveTexture (GL_TEXTURE1);
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        setLinearClampSampling();
        // Pixel store settings persist between calls, so the alignment is set here. Rows of 4-byte
        // pixels are multiples of 4 at any width and carry no padding.
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
        return texture;
    }

    // Expects the target framebuffer to be bound and replaces what it holds: the clear is not
    // limited to the viewport. Unit 1 stays active with the texture bound, so a caller that cares
    // about the active unit saves it first.
    void drawTextureIntoBoundFramebuffer (unsigned int texture, int width, int height, HelperProgram which)
    {
        glViewport (0, 0, width, height);
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, texture);
        drawFullScreen (*helperProgram (which));
    }

    // Reads from the corner (0, 0) of whatever framebuffer is bound, so the draw before it has to
    // use the image's size. GL's row 0 becomes the image's row 0, with no flip.
    void readBoundFramebufferInto (SxImageRgbaBytes& image)
    {
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        glReadPixels (0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels);
    }

    // Draws the texture into a pooled framebuffer of the image's size and reads that back, so the
    // texture needs no framebuffer of its own. When the pool gives none, the image is left as it
    // was.
    void readThroughTemporaryFramebuffer (unsigned int texture, SxImageRgbaBytes& image, HelperProgram which)
    {
        if (image.pixels == nullptr || image.width < 1 || image.height < 1)
            return;

        GLint previousUnit = 0;
        glGetIntegerv (GL_ACTIVE_TEXTURE, &previousUnit);

        // The framebuffer is cleared before the texture is drawn over it, so one kept from
        // an earlier read-back of this size serves as well as a new one.
        unsigned int framebuffer = 0, target = 0;
        if (FramebufferPool::take (framebuffer, target, image.width, image.height))
        {
            drawTextureIntoBoundFramebuffer (texture, image.width, image.height, which);
            readBoundFramebufferInto (image);
        }
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        FramebufferPool::give (framebuffer, target, image.width, image.height);
        glActiveTexture ((GLenum) previousUnit);
    }
}

void setLinearClampSampling()
{
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void setClientQuadArrays (int positionAttribute, const float* positions, int texCoordAttribute, const float* texCoords)
{
    // With a buffer bound, GL would take the pointers below as offsets into it. They are read only
    // at the draw call, so the arrays have to live until then.
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    // A negative index, which is GL's answer for an attribute the program does not have, skips
    // that array.
    if (positionAttribute >= 0)
    {
        glEnableVertexAttribArray ((GLuint) positionAttribute);
        glVertexAttribPointer ((GLuint) positionAttribute, 2, GL_FLOAT, GL_FALSE, 0, positions);
    }
    if (texCoordAttribute >= 0)
    {
        glEnableVertexAttribArray ((GLuint) texCoordAttribute);
        glVertexAttribPointer ((GLuint) texCoordAttribute, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    }
}

void drawFullTargetQuad (int width, int height)
{
    glViewport (0, 0, width, height);
    setClientQuadArrays (0, GPUImageFilter::standardQuadVertices(), 1, GPUImageFilter::textureCoordinatesForRotation (0));
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray (0);
    glDisableVertexAttribArray (1);
}

bool currentContextHasExtension (const char* name)
{
    const auto* text = reinterpret_cast<const char*> (glGetString (GL_EXTENSIONS));
    // Whole names only: one name may begin another.
    const size_t length = std::strlen (name);
    // A search for GL_EXT_draw_buffers may first hit GL_EXT_draw_buffers_indexed, where the next
    // character is '_' and not a space or the end, so the search moves on by one character. A null
    // extension string gives false.
    for (const char* at = text != nullptr ? std::strstr (text, name) : nullptr; at != nullptr; at = std::strstr (at + 1, name))
        if ((at == text || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

const DrawBufferCalls* drawBufferCalls (int targets)
{
    // Asked once per context: the extensions and the limits are the context's.
    static DrawBufferCalls calls;
    static bool available = false;
    static int drawBuffers = 0;
    static unsigned int askedGeneration = 0;
    const unsigned int generation = GPUImageOpenGLESContext::sharedContext()->getGeneration();
    if (askedGeneration != generation || generation == 0)
    {
        constexpr GLenum maxDrawBuffers = 0x8824, maxColourAttachments = 0x8CDF;   // the _EXT limits
        const auto has = currentContextHasExtension;
        calls = DrawBufferCalls();
        drawBuffers = 0;
        if (has ("GL_EXT_draw_buffers") && (has ("GL_EXT_draw_buffers_indexed") || has ("GL_OES_draw_buffers_indexed")))
        {
            GLint buffers = 0, attachments = 0;
            glGetIntegerv (maxDrawBuffers, &buffers);
            glGetIntegerv (maxColourAttachments, &attachments);
            // Each target needs both a draw buffer and an attachment point, so the smaller limit
            // counts: 8 buffers with 4 attachments allow 4 targets.
            drawBuffers = std::min (buffers, attachments);
            // eglGetProcAddress may return a pointer even for a function the context does not
            // support, so the extension test above has to come first.
            calls.drawBuffers = reinterpret_cast<decltype (calls.drawBuffers)> (eglGetProcAddress ("glDrawBuffersEXT"));
            const char* blendName = has ("GL_EXT_draw_buffers_indexed") ? "glBlendFuncSeparateiEXT" : "glBlendFuncSeparateiOES";
            calls.blendFuncSeparatei = reinterpret_cast<decltype (calls.blendFuncSeparatei)> (eglGetProcAddress (blendName));
        }
        available = calls.drawBuffers != nullptr && calls.blendFuncSeparatei != nullptr;
        askedGeneration = generation;
    }
    // The pointer leads to the static table, which is overwritten when the context changes, so
    // callers ask again and do not keep it.
    return available && targets <= drawBuffers ? &calls : nullptr;
}

// On success the new framebuffer is left bound and the caller owns its name; the textures remain
// the caller's. Failure gives 0.
unsigned int makeDrawBuffersFramebuffer (const DrawBufferCalls& calls, const unsigned int* textures, int count)
{
    constexpr int maxTargets = 8;
    if (textures == nullptr || count < 1 || count > maxTargets || calls.drawBuffers == nullptr)
        return 0;
    GLuint name = 0;
    glGenFramebuffers (1, &name);
    if (name == 0)
        return 0;
    glBindFramebuffer (GL_FRAMEBUFFER, name);
    GLenum attachments[maxTargets] {};
    for (int k = 0; k < count; ++k)
    {
        attachments[k] = GL_COLOR_ATTACHMENT0 + (GLenum) k;
        glFramebufferTexture2D (GL_FRAMEBUFFER, attachments[k], GL_TEXTURE_2D, textures[k], 0);
    }
    // The draw buffer list belongs to the bound framebuffer, so setting it once is enough for
    // later bindings. Entry k has to be attachment k: three textures give attachments 0, 1 and 2.
    calls.drawBuffers (count, attachments);
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        glDeleteFramebuffers (1, &name);
        return 0;
    }
    return name;
}

void warmForTexture (int width, int height, int bytesPerPixel)
{
    // Small textures fault in quickly enough on this thread. The GL asks the allocator
    // for a few bytes more than the pixels take: the block warmed is the one it gets.
    const long long pixels = (long long) std::max (width, 0) * (long long) std::max (height, 0);
    // The limit is 1048576 pixels: 1024 x 1024 is warmed, as 4 MiB at 4 bytes per pixel, while
    // 1024 x 1023 is not. Negative sides count as 0.
    if (pixels >= (1LL << 20))
        HeapWarmth::warm ((std::size_t) pixels * (std::size_t) std::max (bytesPerPixel, 1));
}

// After a failure the two names may still hold what was made before the failing step, and the
// caller has to delete them, as dividingTable() does. On success the framebuffer is left bound,
// and so is the texture on the active unit.
bool createFramebufferTexture (unsigned int& framebuffer, unsigned int& texture, int width, int height)
{
    framebuffer = 0;
    texture = 0;

    GLuint fb = 0;
    glGenFramebuffers (1, &fb);
    glBindFramebuffer (GL_FRAMEBUFFER, fb);
    framebuffer = fb;
    if (fb == 0)
    {
        GpuFailureLog::report ("no framebuffer name could be had (" + GpuFailureLog::takeGlErrors() + ")");
        return false;
    }

    GLuint tex = 0;
    glGenTextures (1, &tex);
    glBindTexture (GL_TEXTURE_2D, tex);
    texture = tex;
    if (tex == 0)
    {
        GpuFailureLog::report ("no texture name could be had (" + GpuFailureLog::takeGlErrors() + ")");
        return false;
    }

    setLinearClampSampling();
    warmForTexture (width, height);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);

    const GLenum status = glCheckFramebufferStatus (GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        GpuFailureLog::report ("framebuffer of " + juce::String (width) + " x " + juce::String (height)
                               + " is not complete: " + GpuFailureLog::framebufferStatusName (status));
        return false;
    }
    return true;
}

void drawImageIntoFramebuffer (unsigned int framebuffer, const SxImageRgbaBytes& image)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;

    // This texture lives only for one draw. Afterwards the given framebuffer is still bound and
    // unit 1 is still active.
    const GLuint upload = uploadRgbaTextureOnUnit1 (image.width, image.height, image.pixels);

    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    drawTextureIntoBoundFramebuffer (upload, image.width, image.height, uploadProgram);

    glBindTexture (GL_TEXTURE_2D, 0);
    glDeleteTextures (1, &upload);
}

void drawImageRectIntoFramebuffer (unsigned int framebuffer, const SxImageRgbaBytes& image, const PixelRect& rect)
{
    const PixelRect clipped = clipRectToImage (rect, image.width, image.height);
    if (clipped.isExactlyUnset())
        return;

    const int w = (int) clipped.getWidth(), h = (int) clipped.getHeight();
    if (w == image.width && h == image.height)
    {
        drawImageIntoFramebuffer (framebuffer, image);
        return;
    }

    // The part becomes an image of its own, and the viewport follows its size: a 40 x 20 part is
    // drawn at the framebuffer's corner (0, 0), not at the place it had in the image.
    SxRef<SxImageRgbaBytes> part (SxImageRgbaBytes::tryCreateBlank (w, h));
    if (part == nullptr)
        return;
    part->copyFrom (image, clipped, { 0.0f, 0.0f });
    drawImageIntoFramebuffer (framebuffer, *part);
}

void drawTextureAndReadBack (unsigned int texture, SxImageRgbaBytes& image, unsigned int framebuffer)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    drawTextureIntoBoundFramebuffer (texture, image.width, image.height, readBackDividingProgram);
    readBoundFramebufferInto (image);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void readTextureIntoImage (unsigned int, unsigned int texture, SxImageRgbaBytes& image)
{
    readThroughTemporaryFramebuffer (texture, image, readBackDividingProgram);
}

namespace
{
    /** What the dividing program writes for a premultiplied pixel: the colour bytes by
        alpha byte and colour byte, the alpha bytes by alpha byte. */
    struct DividingTable
    {
        std::uint8_t colour[256][256];
        std::uint8_t alpha[256];

        std::uint32_t convert (std::uint32_t rgba) const noexcept
        {
            // The lowest byte is red and the highest is alpha. For 0x80402010 alpha is 128, so the
            // result takes alpha[128] and, from row 128 of the colours, entries 16, 32 and 64 for
            // red, green and blue.
            const unsigned a = rgba >> 24;
            const auto& c = colour[a];
            return PackedArgb::fromArgb (alpha[a], c[rgba & 0xffu], c[(rgba >> 8) & 0xffu], c[(rgba >> 16) & 0xffu]);
        }
    };

    /** The table of the current context, filled by drawing every pair of colour and
        alpha bytes through the dividing program once per context; null when that fails
        or gives a colour that depends on more than its own byte and alpha. */
    const DividingTable* dividingTable()
    {
        static DividingTable table;
        static unsigned int filledGeneration = 0;
        static bool filled = false;
        const unsigned int generation = GPUImageOpenGLESContext::sharedContext()->getGeneration();
        // Failure is remembered too: filled stays false for this generation, and later calls get
        // null without drawing again.
        if (generation != 0 && filledGeneration == generation)
            return filled ? &table : nullptr;
        filledGeneration = generation;
        filled = false;

        // Texel (c, a): colour bytes c, c + 1, c + 2 (wrapping) and alpha a.
        std::vector<std::uint8_t> bytes ((size_t) 256 * 256 * 4);
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
            {
                auto* texel = &bytes[((size_t) a * 256 + (size_t) c) * 4];
                // Three different colour bytes let the checks below tell the channels apart. At a
                // = 128 and c = 255 the texel is number 33023 and holds 255, 0 and 1.
                texel[0] = (std::uint8_t) c;
                texel[1] = (std::uint8_t) (c + 1);
                texel[2] = (std::uint8_t) (c + 2);
                texel[3] = (std::uint8_t) a;
            }
        SxRef<SxImageRgbaBytes> out (SxImageRgbaBytes::tryCreateBlank (256, 256));
        if (out == nullptr)
            return nullptr;

        GLint previousUnit = 0;
        glGetIntegerv (GL_ACTIVE_TEXTURE, &previousUnit);
        const GLuint texture = uploadRgbaTextureOnUnit1 (256, 256, bytes.data());
        unsigned int framebuffer = 0, target = 0;
        const bool made = createFramebufferTexture (framebuffer, target, 256, 256);
        if (made)
            drawTextureAndReadBack (texture, *out, framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        // After an early failure the target name can be 0, which GL ignores when deleting.
        GLuint names[] = { texture, target };
        glDeleteTextures (2, names);
        if (framebuffer != 0)
        {
            GLuint name = framebuffer;
            glDeleteFramebuffers (1, &name);
        }
        glActiveTexture ((GLenum) previousUnit);
        if (! made)
            return nullptr;

        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
            {
                const std::uint32_t w = out->pixels[(size_t) a * 256 + (size_t) c];
                table.colour[a][c] = PackedArgb::getRed (w);
                // The table has one output alpha per input alpha, so all 256 colours of a row must
                // agree on it; the first column sets the value.
                if (c == 0)
                    table.alpha[a] = PackedArgb::getAlpha (w);
                else if (PackedArgb::getAlpha (w) != table.alpha[a])
                    return nullptr;
            }
        // Each channel's byte comes from its own texel byte and the alpha alone.
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
            {
                const std::uint32_t w = out->pixels[(size_t) a * 256 + (size_t) c];
                // The texel at column c carried c + 1 in green, so its green result must equal the
                // red result of column c + 1, wrapping from 255 to 0. Blue is compared two columns
                // on. Only then can one colour table serve three channels.
                if (PackedArgb::getGreen (w) != table.colour[a][(c + 1) & 0xff]
                     || PackedArgb::getBlue (w) != table.colour[a][(c + 2) & 0xff])
                    return nullptr;
            }
        filled = true;
        return &table;
    }
}

// False means the table could not be had: the image is untouched and the caller needs another way
// to read. Having nothing to read counts as success. Otherwise the first width x height pixels,
// cut to the image, are all written: converted inside the rectangle, and outside it set to what a
// zero pixel converts to.
bool readFramebufferDividing (unsigned int framebuffer, int width, int height, SxImageRgbaBytes& image, const PixelRect* within)
{
    width = std::min (width, image.width);
    height = std::min (height, image.height);
    if (image.pixels == nullptr || width < 1 || height < 1)
        return true;
    const DividingTable* table = dividingTable();
    if (table == nullptr)
        return false;

    int left = 0, top = 0, right = width - 1, bottom = height - 1;
    if (within != nullptr)
    {
        const PixelRect r = clipRectToImage (*within, width, height);
        // With right and bottom at -1 both w and h become 0, so nothing is read and each row
        // counts as below the rectangle.
        if (r.isExactlyUnset())
            right = bottom = -1;
        else
        {
            left = (int) r.left;
            top = (int) r.top;
            right = (int) r.right;
            bottom = (int) r.bottom;
        }
    }
    // Both edges are inclusive: left 10 and right 19 make 10 columns.
    const int w = right - left + 1, h = bottom - top + 1;
    const size_t stride = (size_t) image.width;

    // The rows the rectangle spans are read whole, straight into the image when its rows
    // are as wide as the framebuffer's; a narrower framebuffer goes through a buffer.
    std::vector<std::uint32_t> buffer;
    const bool direct = width == image.width;
    if (w > 0 && h > 0)
    {
        if (! direct)
            buffer.resize ((size_t) width * (size_t) h);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        // The rows arrive packed at the width asked for, so they fit the image directly only when
        // its rows are equally long. Framebuffer row top lands in image row top, or in row 0 of
        // the buffer.
        glReadPixels (0, top, width, h, GL_RGBA, GL_UNSIGNED_BYTE, direct ? image.pixels + (size_t) top * stride : buffer.data());
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
    }

    const std::uint32_t cleared = table->convert (0);
    runRowBands (height, width, [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
        {
            std::uint32_t* row = image.pixels + (size_t) y * stride;
            if (y < top || y > bottom)
            {
                std::fill (row, row + width, cleared);
                continue;
            }
            // When reading was direct, both pointers are the same memory; that works because each
            // pixel is read before its own place is overwritten. With the buffer and top = 5,
            // image row 7 comes from buffer row 2.
            const std::uint32_t* from = direct ? row : buffer.data() + (size_t) (y - top) * (size_t) width;
            for (int x = 0; x < left; ++x)
                row[x] = cleared;
            for (int x = left; x <= right; ++x)
                row[x] = table->convert (from[x]);
            for (int x = right + 1; x < width; ++x)
                row[x] = cleared;
        }
    });
    return true;
}

void readTextureIntoImageRaw (unsigned int, unsigned int texture, SxImageRgbaBytes& image)
{
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    readThroughTemporaryFramebuffer (texture, image, readBackRawProgram);
}

PixelRect clipRectToImage (const PixelRect& rect, int width, int height)
{
    if (rect.left > rect.right || rect.top > rect.bottom || width < 1 || height < 1)
        return PixelRect::unset();

    // Fractional edges grow outwards to whole, inclusive pixels: in an image 10 wide, left 2.3 and
    // right 5.1 become 2 and 6, and right 9.4 rounds to 10 and is cut to 9. A rectangle wholly
    // outside ends with its edges crossed and comes back unset.
    PixelRect r (std::max (0.0f, std::floor (rect.left)),
                 std::max (0.0f, std::floor (rect.top)),
                 std::min ((float) width - 1.0f, std::ceil (rect.right)),
                 std::min ((float) height - 1.0f, std::ceil (rect.bottom)));
    if (r.left > r.right || r.top > r.bottom)
        return PixelRect::unset();
    return r;
}

// Nothing is clipped, so the block has to lie inside the picture. With pictureWidth 100, left 10
// and top 2, the first row starts at picture[210]. The output rows are packed without gaps, and
// resizing may move the vector's memory.
void copyPixelBlock (const std::uint32_t* picture, int pictureWidth, int left, int top, int width, int height,
                     std::vector<std::uint32_t>& rows)
{
    rows.resize ((size_t) width * (size_t) height);
    for (int y = 0; y < height; ++y)
        std::copy_n (picture + (size_t) (top + y) * (size_t) pictureWidth + (size_t) left, (size_t) width,
                     rows.data() + (size_t) y * (size_t) width);
}
