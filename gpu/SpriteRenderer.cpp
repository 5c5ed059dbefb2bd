#include "gpu/SpriteRenderer.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/geometry/SxTransform.h"
#include "core/geometry/VectorMath.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/FramebufferPool.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderFiles.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "gpu/TileRects.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

namespace
{
    // Quads per range of the dab stream: four vertices each, so 16-bit indices reach them.
    // The stream goes to the GL one range at a time, into one buffer of a range's size,
    // and each range is flushed before the next is uploaded: the software GL copies what
    // it is given and keeps every binned triangle (with its interpolation coefficients,
    // about 2 KB each) until it rasterises, so a pass handed over whole held the stream
    // twice over and all its triangles at once: about 700 MB at 12 megapixels in the
    // pointillist style, every byte of it fresh memory to fault in.
    constexpr int kQuadsPerRange = 16384;

    /** Where the values of a DabStreamLayout sit in one vertex of the stream, in floats
        (a colour takes one float's four bytes), and the vertex's length. */
    struct StreamOffsets
    {
        static constexpr int position = 0, texCoords = 2, colour1 = 4, opacity = 5;
        int colour2 = -1, canvas = -1, options = -1, fade = -1, batch = -1, extraCanvas = -1, stride = 6;

        template <typename Layout>
        explicit StreamOffsets (const Layout& layout)
        {
            if (layout.colour2) { colour2 = stride; stride += 1; }
            if (layout.canvas)  { canvas = stride;  stride += 3; }
            if (layout.options) { options = stride; stride += 3; }
            if (layout.fade)    { fade = stride;    stride += 2; }
            if (layout.batch)   { batch = stride;   stride += 1; }
            if (layout.extraCanvas) { extraCanvas = stride; stride += 2; }
        }
    };

    /** The colour word's channels as the bytes R, G, B, A in the float slot. */
    void writeColourBytes (float* slot, uint32_t argb)
    {
        const uint8_t bytes[4] = { PackedArgb::getRed (argb), PackedArgb::getGreen (argb), PackedArgb::getBlue (argb),
                                   PackedArgb::getAlpha (argb) };
        std::memcpy (slot, bytes, 4);
    }

    /** Runs work (first row, end row) over the rows, split into bands on several threads
        when there are enough pixels to be worth it; returns when every band is done. */
    template <typename Work>
    void forRowBands (int rows, size_t pixelsPerRow, Work&& work)
    {
        const size_t pixels = (size_t) rows * pixelsPerRow;
        const int threads = pixels < ((size_t) 1 << 18) ? 1
                          : std::max (1, std::min ({ (int) std::thread::hardware_concurrency(), 8, rows }));
        if (threads <= 1)
        {
            work (0, rows);
            return;
        }
        std::vector<std::thread> pool;
        pool.reserve ((size_t) threads - 1);
        for (int t = 1; t < threads; ++t)
            pool.emplace_back ([&work, t, threads, rows] { work (rows * t / threads, rows * (t + 1) / threads); });
        work (0, rows / threads);
        for (auto& thread : pool)
            thread.join();
    }

    /** True, with the colour, when every pixel of the image is one opaque colour (stops
        at the first pixel that differs). */
    bool isOpaqueFill (const SxImageRgbaBytes& image, std::uint32_t& colour)
    {
        if (image.pixels == nullptr || image.width < 1 || image.height < 1)
            return false;
        colour = image.pixels[0];
        if (PackedArgb::getAlpha (colour) != 255)
            return false;
        for (int y = 0; y < image.height; ++y)
        {
            const uint32_t* row = image.pixels + (size_t) y * (size_t) image.width;
            for (int x = 0; x < image.width; ++x)
                if (row[x] != colour)
                    return false;
        }
        return true;
    }

    /** Bytes R, G, B, A read as a little-endian word turn into A, R, G, B by a rotation. */
    void rgbaToArgb (uint32_t* row, int count)
    {
        for (int i = 0; i < count; ++i)
            row[i] = (row[i] << 8) | (row[i] >> 24);
    }

    /** The inverse of rgbaToArgb: words of bytes A, R, G, B into R, G, B, A. */
    void argbToRgba (uint32_t* row, int count)
    {
        for (int i = 0; i < count; ++i)
            row[i] = (row[i] >> 8) | (row[i] << 24);
    }

    /** Fills the framebuffer's colour texture with the image's bytes as they are (A, R,
        G, B words taken as premultiplied R, G, B, A): what a dirty-rectangle read-back
        left in the image is the framebuffer it was read from. */
    void loadFramebufferBytes (unsigned int texture, const SxImageRgbaBytes& image)
    {
        std::vector<uint32_t> rgba (image.pixels, image.pixels + image.getPixelCount());
        argbToRgba (rgba.data(), (int) rgba.size());
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, texture);
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindTexture (GL_TEXTURE_2D, 0);
    }

    // The dirty-rectangle read-back buffer, shared by every renderer (render lock).
    std::vector<uint8_t>& sharedReadBackBuffer()
    {
        static std::vector<uint8_t> buffer;
        return buffer;
    }

    void deleteBuffer (unsigned int& name)
    {
        if (name != 0)
        {
            GLuint n = name;
            glDeleteBuffers (1, &n);
            name = 0;
        }
    }

    void deleteTexture (unsigned int& name)
    {
        if (name != 0)
        {
            GLuint n = name;
            glDeleteTextures (1, &n);
            name = 0;
        }
    }

    void deleteFramebuffer (unsigned int& name)
    {
        if (name != 0)
        {
            GLuint n = name;
            glDeleteFramebuffers (1, &n);
            name = 0;
        }
    }

    std::unique_ptr<SpriteSheet> buildDefaultSheet()
    {
        auto sheet = std::make_unique<SpriteSheet>();
        SxBrush brush (250.0f, 0.15f, 1.0f);
        brush.buildImage();
        SxImageRgbaBytes* image = SxImageRgbaBytes::createBlank (250, 250);
        image->fill (0);
        if (brush.getImage() != nullptr)
            fillColourThroughMask (*image, PackedArgb::fromArgb (255, 255, 255, 255), *brush.getImage());
        image->toRgbaByteOrder();
        sheet->setImage (image, false);
        sheet->setOwnsImage (true);
        SpriteFrame frame;
        frame.name = "Brush";
        frame.x0 = 0.0f; frame.y0 = 0.0f; frame.x1 = 249.0f; frame.y1 = 249.0f;
        frame.strokeWidthScale = 1.0f;
        sheet->addFrame (frame, 0);
        return sheet;
    }
}

//==============================================================================
SpriteRenderer::SpriteRenderer (const SpriteSheetList& sheetList)
{
    for (int j = 0; j < sheetList.size(); ++j)
        sheets.add (sheetList[j]);
    sheets.sizesEqualised = sheetList.sizesEqualised;
    defaultSheet = buildDefaultSheet();
}

SpriteRenderer::~SpriteRenderer()
{
    const ScopedGLContext gl;
    SpriteRenderer::releaseGLResources();
    program.reset();
    otherPrograms.clear();
    defaultSheet.reset();
}

//==============================================================================
juce::String SpriteRenderer::baseVertexShader() const
{
    return shaderFile ("Sprite/Dab.vert");
}

juce::String SpriteRenderer::baseFragmentShader() const
{
    return shaderFile ("Sprite/Dab.frag");
}

SpriteSheetList::Channels SpriteRenderer::brushChannels (bool colourMode) const
{
    if (fragmentShader() != SpriteRenderer::baseFragmentShader())
        return SpriteSheetList::Channels::all;
    return colourMode ? SpriteSheetList::Channels::alphaOnly : SpriteSheetList::Channels::redAndAlpha;
}

juce::String SpriteRenderer::brushColourFragmentShader() const
{
    return shaderFile ("Sprite/BrushColour.frag");
}

void SpriteRenderer::setMultiplyBlendMode (bool erase)
{
    if (erase)
    {
        setBlendMode (true);
        return;
    }
    glEnable (GL_BLEND);
    glBlendFunc (GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
}

//==============================================================================
void SpriteRenderer::createBuffers (const std::vector<float>& vertices, const std::vector<int32_t>& indices)
{
    GLuint vb = 0, ib = 0;
    glGenBuffers (1, &vb);
    vertexBuffer = vb;
    glBindBuffer (GL_ARRAY_BUFFER, vb);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) ((vertices.size() * sizeof (float)) & ~(size_t) 15), vertices.data(), GL_STATIC_DRAW);
    glGenBuffers (1, &ib);
    indexBuffer = ib;
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, ib);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) ((indices.size() * sizeof (int32_t)) & ~(size_t) 3), indices.data(), GL_STATIC_DRAW);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SpriteRenderer::releaseGLResources()
{
    deleteBuffer (vertexBuffer);
    deleteBuffer (indexBuffer);
    indexBufferElements = 0;
    vertexBufferBytes = 0;
    sheets.deleteTextures();
    deleteTexture (defaultTexture);
    defaultTextureUploaded = false;
    if (defaultSheet != nullptr)
        defaultSheet->textureId = 0;
    if (framebuffer != 0)
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
    releaseFramebuffer();
}

void SpriteRenderer::releaseDabDrawResources()
{
    if (framebuffer != 0)
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deleteTexture (targetTexture);
    deleteFramebuffer (framebuffer);
}

void SpriteRenderer::releaseFramebuffer()
{
    // A framebuffer of this context goes back to the pool for the next pass of its size.
    if (framebuffer != 0 && targetTexture != 0
         && framebufferGeneration == GPUImageOpenGLESContext::sharedContext()->getGeneration())
        FramebufferPool::give (framebuffer, targetTexture, framebufferWidth, framebufferHeight);
    deleteTexture (targetTexture);
    deleteFramebuffer (framebuffer);
}

void SpriteRenderer::setBlendMode (bool erase)
{
    glEnable (GL_BLEND);
    if (erase)
        glBlendFuncSeparate (GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
}

GLProgram* SpriteRenderer::ensureProgram()
{
    if (program != nullptr && ! program->belongsToCurrentContext())
    {
        program.reset();
        otherPrograms.clear();
    }
    // A renderer's texts leave out the steps a pass does not need, so they may change from
    // one pass to the next; each set of texts is built once.
    juce::String vertex = vertexShader(), fragment = fragmentShader();
    if (program != nullptr && vertex == programVertexText && fragment == programFragmentText)
        return program.get();

    if (program != nullptr)
        otherPrograms.push_back ({ programVertexText, programFragmentText, std::move (program) });
    for (auto it = otherPrograms.begin(); it != otherPrograms.end(); ++it)
        if (it->vertexText == vertex && it->fragmentText == fragment)
        {
            program = std::move (it->program);
            otherPrograms.erase (it);
            break;
        }
    if (program == nullptr)
    {
        program = std::make_unique<GLProgram> (vertex, fragment);
        program->addAttribute ("a_position");
        program->addAttribute ("a_tex_coords");
        bindAttributes (*program);
        addDabStreamAttributes (*program, dabStreamLayout());
        program->link();
    }
    programVertexText = std::move (vertex);
    programFragmentText = std::move (fragment);
    return program.get();
}

//==============================================================================
PixelRect SpriteRenderer::computeDirtyRect (const SpriteList& list, int width, int height, const StrokePoint& offset)
{
    PixelRect rect;
    for (const auto& dab : list.sprites)
    {
        const float w = dab->size.x, h = dab->size.y;
        StrokePoint centre;
        centre.x = dab->position.x + (w + 1.0f) / 2.0f;
        centre.y = dab->position.y + (h + 1.0f) / 2.0f;
        StrokePoint extent;
        extent.x = std::trunc (w + 1.0f);
        extent.y = std::trunc (h + 1.0f);
        SxTransform transform (centre, (double) dab->rotation, extent);
        transform.updateCorners();
        PixelRect bounds = transform.getBounds();
        bounds.left += offset.x;
        bounds.right += offset.x;
        bounds.top += offset.y;
        bounds.bottom += offset.y;
        if (rect.isExactlyUnset())
            rect = bounds;
        else
        {
            rect.left = std::min (rect.left, bounds.left);
            rect.top = std::min (rect.top, bounds.top);
            rect.right = std::max (rect.right, bounds.right);
            rect.bottom = std::max (rect.bottom, bounds.bottom);
        }
    }
    return clipRectToImage (rect, width, height);
}

//==============================================================================
int SpriteRenderer::tileEdge()
{
    if (maxTextureSize <= 0)
        storeMaxTextureSize();
    return std::max (maxTextureSize - 96, 1);
}

namespace
{
    /** A new LINEAR, CLAMP_TO_EDGE texture on the unit, of bytes in the format (rows
        packed to the alignment given), left bound there. */
    unsigned int makeTextureOfFormat (int unit, int width, int height, const void* bytes, GLenum format, int alignment)
    {
        glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
        GLuint tex = 0;
        glGenTextures (1, &tex);
        glBindTexture (GL_TEXTURE_2D, tex);
        setLinearClampSampling();
        if (bytes == nullptr && format == GL_RGBA)
            warmForTexture (width, height);
        glPixelStorei (GL_UNPACK_ALIGNMENT, alignment);
        glTexImage2D (GL_TEXTURE_2D, 0, (GLint) format, width, height, 0, format, GL_UNSIGNED_BYTE, bytes);
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        return tex;
    }
}

unsigned int SpriteRenderer::makeTexture (int unit, int width, int height, const void* bytes)
{
    return makeTextureOfFormat (unit, width, height, bytes, GL_RGBA, 4);
}

unsigned int SpriteRenderer::makeLuminanceTexture (int unit, int width, int height, const void* bytes)
{
    return makeTextureOfFormat (unit, width, height, bytes, GL_LUMINANCE, 1);
}

void SpriteRenderer::deleteTextureName (unsigned int& name) { deleteTexture (name); }

void SpriteRenderer::deleteFramebufferName (unsigned int& name) { deleteFramebuffer (name); }

void SpriteRenderer::deleteBufferName (unsigned int& name) { deleteBuffer (name); }

void SpriteRenderer::streamVertices (const float* data, size_t floats)
{
    if (vertexBuffer == 0)
        bufferGeneration = GPUImageOpenGLESContext::sharedContext()->getGeneration();
    streamVerticesInto (data, floats, vertexBuffer, vertexBufferBytes);
}

void SpriteRenderer::streamVerticesInto (const float* data, size_t floats, unsigned int& buffer, size_t& storedBytes)
{
    if (buffer == 0)
    {
        GLuint b = 0;
        glGenBuffers (1, &b);
        buffer = b;
        storedBytes = 0;
    }
    glBindBuffer (GL_ARRAY_BUFFER, buffer);
    // Writing into the storage the last pass used saves mapping fresh memory for every pass.
    const size_t bytes = floats * sizeof (float);
    if (bytes > storedBytes)
    {
        storedBytes = bytes + bytes / 4;
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) storedBytes, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) bytes, data);
}

void SpriteRenderer::setTileOriginUniform (GLProgram& prog, const StrokePoint& origin)
{
    const int location = prog.uniformIndex ("u_tileOrigin");
    if (location >= 0)
        glUniform2f (location, origin.x, origin.y);
}

void SpriteRenderer::endDabDraw()
{
    glDisable (GL_BLEND);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SpriteRenderer::setUniform1f (int location, float v)
{
    if (location >= 0)
        glUniform1f (location, v);
}

void SpriteRenderer::addDabStreamAttributes (GLProgram& p, const DabStreamLayout& layout)
{
    p.addAttribute ("a_color");
    p.addAttribute ("a_opacity");
    if (layout.colour2) p.addAttribute ("a_color2");
    if (layout.canvas)  p.addAttribute ("a_canvas");
    if (layout.options) p.addAttribute ("a_options");
    if (layout.fade)    p.addAttribute ("a_fade1_coords");
    if (layout.batch)   p.addAttribute ("a_batch");
    if (layout.extraCanvas) p.addAttribute ("a_extra_canvas");
}

std::array<float, 4> SpriteRenderer::localQuadOf (const Sprite& dab, const SpriteSheetList* trimmedBy,
                                                  std::array<float, 4>& edges, std::array<float, 8>* texCoords)
{
    float x0 = dab.quadOrigin.x, y0 = dab.quadOrigin.y;
    float x1 = x0 + dab.size.x, y1 = y0 + dab.size.y;
    std::array<float, 8> tc = dab.texCoords;
    const SpriteSheet* sheet = trimmedBy != nullptr ? (*trimmedBy)[dab.sheetIndex] : nullptr;
    std::array<float, 4> part { 0.0f, 0.0f, 1.0f, 1.0f };
    if (sheet != nullptr && sheet->drawnPartOf (dab, part) && part[2] > part[0] && part[3] > part[1])
    {
        // The quad shrinks to the part where the brush has anything to draw, its texture
        // coordinates with it (they run along the quad's sides; see drawnPartOf). A side
        // that stays keeps its own values.
        const float w = x1 - x0, h = y1 - y0, u0 = tc[0], u1 = tc[2], v0 = tc[1], v1 = tc[5];
        if (part[0] > 0.0f) { x0 = dab.quadOrigin.x + part[0] * w; tc[0] = tc[6] = u0 + part[0] * (u1 - u0); }
        if (part[2] < 1.0f) { x1 = dab.quadOrigin.x + part[2] * w; tc[2] = tc[4] = u0 + part[2] * (u1 - u0); }
        if (part[1] > 0.0f) { y0 = dab.quadOrigin.y + part[1] * h; tc[1] = tc[3] = v0 + part[1] * (v1 - v0); }
        if (part[3] < 1.0f) { y1 = dab.quadOrigin.y + part[3] * h; tc[5] = tc[7] = v0 + part[3] * (v1 - v0); }
    }
    else
        part = { 0.0f, 0.0f, 1.0f, 1.0f };
    edges = { x0, y0, x1, y1 };
    if (texCoords != nullptr)
        *texCoords = tc;
    return part;
}

void SpriteRenderer::drawDabs (SpriteList& list, SpriteSheetList* sheetList, GLProgram& prog, const DabStreamLayout& layout,
                               const StrokePoint& tileOffset, const DabValueSource& values, int batchLength,
                               const std::function<void (int, int)>& batchDrawn, const std::vector<int>* order,
                               DabStreamBuffers* buffers)
{
    const int count = list.size();
    if (count == 0)
        return;
    // The renderer's own buffers and scratch, or the ones handed over.
    std::vector<float>& vertexScratch = buffers != nullptr ? buffers->vertices : this->vertexScratch;
    std::vector<int>& streamSlotScratch = buffers != nullptr ? buffers->slots : this->streamSlotScratch;
    unsigned int& indexBuffer = buffers != nullptr ? buffers->indexBuffer : this->indexBuffer;
    unsigned int& indexBufferElements = buffers != nullptr ? buffers->indexBufferElements : this->indexBufferElements;
    bool& indexBufferWide = buffers != nullptr ? buffers->indexBufferWide : this->indexBufferWide;

    // The stream: per corner its place in the target, its brush texture coordinates, colour 1,
    // opacity and the layout's values, the same at all four corners of a dab.
    const StreamOffsets at (layout);
    const int stride = at.stride;
    const size_t floatsPerQuad = 4 * (size_t) stride;
    // With a drawing order the values are still made in list order; each dab's corners go
    // to its place in the order.
    const bool ordered = order != nullptr && (int) order->size() == count;
    if (ordered)
    {
        streamSlotScratch.resize ((size_t) count);
        for (int s = 0; s < count; ++s)
            streamSlotScratch[(size_t) (*order)[(size_t) s]] = s;
    }
    const bool trimmed = sheetList != nullptr && trimsDabQuads();
    DabValues dabValues;
    // Writes dab d's four corners at v.
    const auto writeDab = [&] (int d, float* v)
    {
        Sprite& dab = *list.sprites[(size_t) d];
        dabValues.canvasStrength = 0.0f;
        dabValues.canvasOffset[0] = dab.position.x;
        dabValues.canvasOffset[1] = dab.position.y;
        dabValues.extraCanvasOffset[0] = dab.position.x;
        dabValues.extraCanvasOffset[1] = dab.position.y;
        dabValues.fade1.fill (0.0f);
        if (values)
            values (dab, dabValues);

        const Matrix4 m = dab.modelMatrix (tileOffset);
        std::array<float, 4> edges;
        std::array<float, 8> tc;
        // The fade frame's coordinates shrink with the quad as its texture coordinates
        // do: only where they too run along its sides.
        auto& fade = dabValues.fade1;
        const bool fadeUpright = at.fade < 0
                              || (fade[1] == fade[3] && fade[5] == fade[7] && fade[0] == fade[6] && fade[2] == fade[4]);
        const auto part = localQuadOf (dab, trimmed && fadeUpright ? sheetList : nullptr, edges, &tc);
        if (at.fade >= 0)
        {
            const float f0 = fade[0], f1 = fade[2], g0 = fade[1], g1 = fade[5];
            if (part[0] > 0.0f) fade[0] = fade[6] = f0 + part[0] * (f1 - f0);
            if (part[2] < 1.0f) fade[2] = fade[4] = f0 + part[2] * (f1 - f0);
            if (part[1] > 0.0f) fade[1] = fade[3] = g0 + part[1] * (g1 - g0);
            if (part[3] < 1.0f) fade[5] = fade[7] = g0 + part[3] * (g1 - g0);
        }
        const float x0 = edges[0], y0 = edges[1], x1 = edges[2], y1 = edges[3];
        const float cornerX[4] = { x0, x1, x1, x0 }, cornerY[4] = { y0, y0, y1, y1 };
        for (int k = 0; k < 4; ++k, v += stride)
        {
            v[StreamOffsets::position] = m.m[0] * cornerX[k] + m.m[4] * cornerY[k] + m.m[12];
            v[StreamOffsets::position + 1] = m.m[1] * cornerX[k] + m.m[5] * cornerY[k] + m.m[13];
            v[StreamOffsets::texCoords] = tc[(size_t) (2 * k)];
            v[StreamOffsets::texCoords + 1] = tc[(size_t) (2 * k + 1)];
            writeColourBytes (v + StreamOffsets::colour1, dab.colour1);
            v[StreamOffsets::opacity] = dab.opacity;
            if (at.colour2 >= 0)
                writeColourBytes (v + at.colour2, dab.colour2);
            if (at.canvas >= 0)
            {
                v[at.canvas] = dabValues.canvasStrength;
                v[at.canvas + 1] = dabValues.canvasOffset[0];
                v[at.canvas + 2] = dabValues.canvasOffset[1];
            }
            if (at.options >= 0)
            {
                v[at.options] = dab.options[0];
                v[at.options + 1] = dab.options[1];
                v[at.options + 2] = dab.options[2];
            }
            if (at.fade >= 0)
            {
                v[at.fade] = dabValues.fade1[(size_t) (2 * k)];
                v[at.fade + 1] = dabValues.fade1[(size_t) (2 * k + 1)];
            }
            if (at.batch >= 0)
                v[at.batch] = (float) (layout.batchLength > 0 ? d / layout.batchLength + 1 : 1);
            if (at.extraCanvas >= 0)
            {
                v[at.extraCanvas] = dabValues.extraCanvasOffset[0];
                v[at.extraCanvas + 1] = dabValues.extraCanvasOffset[1];
            }
        }
    };
    // The corners are made in list order. Drawn in that order with nothing called between
    // batches, each range's are made just before it is uploaded, into a range's scratch;
    // otherwise all of them first (a drawing order scatters them, and a batch's callback
    // may use what the values do).
    const int quadsPerRange = kQuadsPerRange;
    const bool madeByRange = ! ordered && (batchLength <= 0 || ! batchDrawn);
    vertexScratch.resize ((madeByRange ? (size_t) std::min (count, quadsPerRange) : (size_t) count) * floatsPerQuad);
    if (! madeByRange)
        for (int d = 0; d < count; ++d)
            writeDab (d, vertexScratch.data() + (size_t) (ordered ? streamSlotScratch[(size_t) d] : d) * floatsPerQuad);
    const auto uploadRange = [&] (int range)
    {
        const size_t first = (size_t) range * (size_t) quadsPerRange;
        const size_t quads = std::min ((size_t) count - first, (size_t) quadsPerRange);
        const float* data = vertexScratch.data() + (madeByRange ? 0 : first * floatsPerQuad);
        if (madeByRange)
            for (size_t q = 0; q < quads; ++q)
                writeDab ((int) (first + q), vertexScratch.data() + q * floatsPerQuad);
        if (buffers != nullptr)
            streamVerticesInto (data, quads * floatsPerQuad, buffers->vertexBuffer, buffers->vertexBufferBytes);
        else
            streamVertices (data, quads * floatsPerQuad);
    };

    // Quad indices, 32-bit where the implementation has them; every range starts at the
    // buffer's first vertex.
    const bool wideIndices = hasWideIndices();
    const size_t indexBytes = wideIndices ? sizeof (uint32_t) : sizeof (uint16_t);
    const size_t indicesNeeded = (size_t) std::min (count, quadsPerRange) * 6;
    if (indexBuffer == 0 || indexBufferWide != wideIndices || indexBufferElements < indicesNeeded)
    {
        if (indexBuffer == 0)
        {
            GLuint ib = 0;
            glGenBuffers (1, &ib);
            indexBuffer = ib;
            if (buffers == nullptr)
                bufferGeneration = GPUImageOpenGLESContext::sharedContext()->getGeneration();
        }
        // One range's: every range starts at the first vertex.
        const size_t quads = (size_t) kQuadsPerRange;
        std::vector<uint8_t> bytes (quads * 6 * indexBytes);
        for (size_t q = 0; q < quads; ++q)
        {
            const uint32_t b = (uint32_t) q * 4;
            const uint32_t quad[6] = { b, b + 1, b + 2, b + 2, b + 3, b };
            for (int k = 0; k < 6; ++k)
            {
                if (wideIndices)
                    std::memcpy (&bytes[(q * 6 + (size_t) k) * 4], &quad[k], 4);
                else
                {
                    const uint16_t narrow = (uint16_t) quad[k];
                    std::memcpy (&bytes[(q * 6 + (size_t) k) * 2], &narrow, 2);
                }
            }
        }
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) bytes.size(), bytes.data(), GL_STATIC_DRAW);
        indexBufferElements = (unsigned int) (quads * 6);
        indexBufferWide = wideIndices;
    }
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);

    struct Attribute { int index; int size; GLenum type; GLboolean normalised; int offset; };
    const Attribute attributes[] = {
        { prog.attributeIndex ("a_position"), 2, GL_FLOAT, GL_FALSE, StreamOffsets::position },
        { prog.attributeIndex ("a_tex_coords"), 2, GL_FLOAT, GL_FALSE, StreamOffsets::texCoords },
        { prog.attributeIndex ("a_color"), 4, GL_UNSIGNED_BYTE, GL_TRUE, StreamOffsets::colour1 },
        { prog.attributeIndex ("a_opacity"), 1, GL_FLOAT, GL_FALSE, StreamOffsets::opacity },
        { at.colour2 >= 0 ? prog.attributeIndex ("a_color2") : -1, 4, GL_UNSIGNED_BYTE, GL_TRUE, at.colour2 },
        { at.canvas >= 0 ? prog.attributeIndex ("a_canvas") : -1, 3, GL_FLOAT, GL_FALSE, at.canvas },
        { at.options >= 0 ? prog.attributeIndex ("a_options") : -1, 3, GL_FLOAT, GL_FALSE, at.options },
        { at.fade >= 0 ? prog.attributeIndex ("a_fade1_coords") : -1, 2, GL_FLOAT, GL_FALSE, at.fade },
        { at.batch >= 0 ? prog.attributeIndex ("a_batch") : -1, 1, GL_FLOAT, GL_FALSE, at.batch },
        { at.extraCanvas >= 0 ? prog.attributeIndex ("a_extra_canvas") : -1, 2, GL_FLOAT, GL_FALSE, at.extraCanvas },
    };
    for (const auto& a : attributes)
        if (a.index >= 0)
            glEnableVertexAttribArray ((GLuint) a.index);

    // One draw call per run of dabs on one sheet (within one index range and one batch), in
    // list order.
    const size_t vertexBytes = (size_t) stride * sizeof (float);
    int pointedRange = -1;
    int runStart = 0, batchStart = 0;
    const auto sheetAt = [&] (int s) { return list.sprites[(size_t) (ordered ? (*order)[(size_t) s] : s)]->sheetIndex; };
    for (int i = 1; i <= count; ++i)
    {
        const int runSheet = sheetAt (runStart);
        const bool batchEnds = batchLength > 0 && (i % batchLength == 0 || i == count);
        if (i < count && ! batchEnds && (i % quadsPerRange) != 0
            && (sheetList == nullptr || sheetAt (i) == runSheet))
            continue;

        const int range = runStart / quadsPerRange;
        if (range != pointedRange)
        {
            // The software GL keeps every binned triangle of its draws until it rasterises
            // them: handing it the last range's first keeps that memory to one range's.
            if (pointedRange >= 0)
                glFlush();
            uploadRange (range);
            if (pointedRange < 0)
                for (const auto& a : attributes)
                    if (a.index >= 0)
                        glVertexAttribPointer ((GLuint) a.index, a.size, a.type, a.normalised, (GLsizei) vertexBytes,
                                               reinterpret_cast<const void*> ((size_t) a.offset * sizeof (float)));
            pointedRange = range;
        }
        if (sheetList != nullptr)
            sheetList->bindSheetTexture (runSheet);
        glDrawElements (GL_TRIANGLES, (i - runStart) * 6, wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                        reinterpret_cast<const void*> ((size_t) (runStart % quadsPerRange) * 6 * indexBytes));
        runStart = i;
        if (batchEnds)
        {
            if (batchDrawn)
                batchDrawn (batchStart, i);
            batchStart = i;
        }
    }

    for (const auto& a : attributes)
        if (a.index >= 0)
            glDisableVertexAttribArray ((GLuint) a.index);
}

//==============================================================================
void SpriteRenderer::render (SxImageRgbaBytes* target, SpriteList* list, SxImageRgbaBytes* startImage,
                             const SpriteRenderOptions& options)
{
    const bool colourMode = options.colourMode, fresh = options.freshTarget;
    const bool releaseAfter = options.releaseAfter, erase = options.erase;
    if (target == nullptr || list == nullptr || target->pixels == nullptr || target->width < 1 || target->height < 1)
        return;
    const int edge = tileEdge();

    if (target->width <= edge && target->height <= edge)
    {
        PixelRect dirty = PixelRect::ofSize (target->width, target->height);
        renderTile (target, list, colourMode, startImage, dirty, fresh, releaseAfter, erase, StrokePoint());
        return;
    }

    StrokePoint size;
    size.x = (float) target->width;
    size.y = (float) target->height;
    int columns = 0, rows = 0;
    computeTileCounts (size, edge, columns, rows);
    // Every tile's pass takes its scale from the whole target and draws what is random
    // per dab from what was drawn once for the whole list.
    wholeTargetSize = { size.x, size.y, 1.0f, 0.0f, 0.0f, 0.0f };
    struct TilesEnd
    {
        SpriteRenderer& renderer;
        ~TilesEnd()
        {
            renderer.drawingTiles = false;
            renderer.startIsFramebufferBytes = false;
            renderer.tiledReadBackKeepsPremultiplied = false;
            renderer.tiledRenderEnded();
        }
    } tilesEnd { *this };
    drawingTiles = true;
    // Every tile's pass is released after, but reads back as the one pass would.
    tiledReadBackKeepsPremultiplied = colourMode && ! releaseAfter;
    tiledRenderStarting (*list);
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            PixelRect r;
            computeTileRect (r, size, edge, column, row);
            const int tw = (int) r.right - (int) r.left + 1, th = (int) r.bottom - (int) r.top + 1;
            SxRef<SxImageRgbaBytes> tile (SxImageRgbaBytes::tryCreateBlank (tw, th));
            if (tile == nullptr)
                continue;
            tile->copyFrom (*target, r, { 0.0f, 0.0f });
            // Each tile's pass starts where one pass over the whole target would: a fresh
            // pass from the start image's tile or transparent; a pass that goes on from
            // the last one from the framebuffer that one read back, which the target's
            // tile holds (premultiplied, as the dirty-rectangle read-back leaves it).
            SxRef<SxImageRgbaBytes> ownStart;
            if (fresh && startImage != nullptr)
            {
                ownStart.reset (SxImageRgbaBytes::tryCreateBlank (tw, th));
                if (ownStart == nullptr)
                    continue;
                ownStart->copyFrom (*startImage, r, { 0.0f, 0.0f });
            }
            SxImageRgbaBytes* start = fresh ? ownStart.get() : tile.get();
            startIsFramebufferBytes = ! fresh;

            StrokePoint offset;
            offset.x = -r.left;
            offset.y = -r.top;
            PixelRect dirty = r;
            tilePassStarting (*target, r);
            renderTile (tile.get(), list, colourMode, start, dirty, true, true, erase, offset);
            startIsFramebufferBytes = false;
            tilePassEnded();
            target->copyFrom (*tile, PixelRect (0.0f, 0.0f, (float) edge - 1.0f, (float) edge - 1.0f), { r.left, r.top });
        }
}

void SpriteRenderer::renderTile (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, SxImageRgbaBytes* startImage,
                                 PixelRect& dirty, bool fresh, bool releaseAfter, bool erase, StrokePoint tileOffset)
{
    if (target == nullptr || list == nullptr)
        return;
    runPass (target, list, target->width, target->height, colourMode, startImage, dirty, fresh, releaseAfter, erase,
             tileOffset, false);
}

bool SpriteRenderer::renderGreyRows (SpriteList& list, int width, int height, const RowStripSink& sink)
{
    const int edge = tileEdge();
    if (width < 1 || height < 1 || width > edge || height > edge || ! sink || ! GPUImageOpenGLESContext::isGpuAvailable())
        return false;
    // Strips of about 4 MB: few enough reads, and each strip has rows enough for the
    // caller to share out between threads while the strip is still in cache.
    const size_t rowBytes = (size_t) width * 4;
    const int stripRows = (int) std::min<size_t> ((size_t) height, std::max<size_t> (1, ((size_t) 4 << 20) / rowBytes));
    std::unique_ptr<std::uint8_t[]> strip (new (std::nothrow) std::uint8_t[(size_t) stripRows * rowBytes]);
    if (strip == nullptr)
        return false;
    // The pass reads the target's size only: its pixels are never read or written.
    SxRef<SxImageRgbaBytes> sizeOnly (SxImageRgbaBytes::createWrapping (width, height, nullptr));
    PixelRect dirty = PixelRect::ofSize (width, height);
    RowStrips strips { &sink, strip.get(), stripRows, 0 };
    // The renderer must not keep pointing at this frame's strips after it, even when the
    // pass or the sink throws.
    struct ForgetStrips
    {
        RowStrips*& held;
        ~ForgetStrips() { held = nullptr; }
    } forget { rowStrips };
    rowStrips = &strips;
    runPass (sizeOnly.get(), &list, width, height, false, nullptr, dirty, true, true, false, StrokePoint(), false);
    return strips.rowsDelivered == height;   // none when the pass could not be made
}

void SpriteRenderer::renderWithDefaultBrush (SxImageRgbaBytes* target, SpriteList* list, int width, int height,
                                             bool colourMode, SxImageRgbaBytes* startImage, PixelRect& dirty,
                                             bool fresh, bool releaseAfter, bool erase)
{
    if (target == nullptr || list == nullptr)
        return;
    for (auto& dab : list->sprites)
        dab->setSheetFrame (*defaultSheet, 0);
    // The framebuffer takes the given size; read-backs never reach past the target.
    width = std::min (width, target->width);
    height = std::min (height, target->height);
    runPass (target, list, width, height, colourMode, startImage, dirty, fresh, releaseAfter, erase,
             StrokePoint(), true);
}

//==============================================================================
void SpriteRenderer::runPass (SxImageRgbaBytes* target, SpriteList* list, int width, int height, bool colourMode,
                              SxImageRgbaBytes* startImage, PixelRect& dirty, bool fresh, bool releaseAfter, bool erase,
                              const StrokePoint& tileOffset, bool withDefaultBrush)
{
    if ((target->pixels == nullptr && rowStrips == nullptr) || width < 1 || height < 1
         || ! GPUImageOpenGLESContext::isGpuAvailable())
        return;

    const ScopedGLContext gl;
    if (fresh)
    {
        // A framebuffer of the pass's size and the dab stream's buffers are kept; everything
        // else starts anew.
        const bool keepFramebuffer = reuseFramebuffer (width, height);
        const bool keepBuffers = (vertexBuffer != 0 || indexBuffer != 0)
                              && bufferGeneration == GPUImageOpenGLESContext::sharedContext()->getGeneration();
        const unsigned int keptFramebuffer = framebuffer, keptTexture = targetTexture;
        const unsigned int keptVertexBuffer = vertexBuffer, keptIndexBuffer = indexBuffer;
        const size_t keptVertexBytes = vertexBufferBytes;
        const unsigned int keptIndexElements = indexBufferElements;
        if (keepFramebuffer)
            framebuffer = targetTexture = 0;
        if (keepBuffers)
            vertexBuffer = indexBuffer = 0;
        releaseGLResources();
        if (keepFramebuffer)
        {
            framebuffer = keptFramebuffer;
            targetTexture = keptTexture;
        }
        if (keepBuffers)
        {
            vertexBuffer = keptVertexBuffer;
            indexBuffer = keptIndexBuffer;
            vertexBufferBytes = keptVertexBytes;
            indexBufferElements = keptIndexElements;
        }
    }

    targetSize = { (float) width, (float) height, 1.0f, 0.0f, 0.0f, 0.0f };
    dirty = computeDirtyRect (*list, target->width, target->height, tileOffset);
    if (drawingTiles)
        tileOrigin = { -tileOffset.x, -tileOffset.y, 1.0f, 0.0f, 0.0f, 0.0f };
    else
    {
        wholeTargetSize = targetSize;
        tileOrigin = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    }
    sizeScale = std::max (wholeTargetSize.x, wholeTargetSize.y) / 1024.0f;

    // Framebuffer.
    bool clearedStart = false;   // cleared to 0 at the start of this pass
    if (fresh || framebuffer == 0)
    {
        glActiveTexture (GL_TEXTURE0);
        if (framebuffer == 0)
        {
            if (! FramebufferPool::take (framebuffer, targetTexture, width, height))
                return;   // reported by the pool; the target keeps its pixels
            framebufferWidth = width;
            framebufferHeight = height;
            framebufferGeneration = GPUImageOpenGLESContext::sharedContext()->getGeneration();
        }
        glDisable (GL_BLEND);
        std::uint32_t fill = 0;
        if (startImage != nullptr && startImage->pixels != nullptr && startIsFramebufferBytes)
        {
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
            loadFramebufferBytes (targetTexture, *startImage);
        }
        else if (startImage != nullptr && startImage->pixels != nullptr && isOpaqueFill (*startImage, fill))
        {
            // An opaque single-colour start (the relief's mid grey) is a clear: the same
            // bytes as drawing the uploaded image, without the upload and the full-size draw.
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
            glClearColor ((float) PackedArgb::getRed (fill) / 255.0f, (float) PackedArgb::getGreen (fill) / 255.0f,
                          (float) PackedArgb::getBlue (fill) / 255.0f, 1.0f);
            glClear (GL_COLOR_BUFFER_BIT);
        }
        else if (startImage != nullptr && startImage->pixels != nullptr)
            drawImageIntoFramebuffer (framebuffer, *startImage);
        else
        {
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
            glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
            glClear (GL_COLOR_BUFFER_BIT);
            clearedStart = true;
        }
    }
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, width, height);

    if (withDefaultBrush)
    {
        if (! defaultTextureUploaded)
        {
            glActiveTexture (GL_TEXTURE4);
            GLuint tex = 0;
            glGenTextures (1, &tex);
            defaultTexture = tex;
            glBindTexture (GL_TEXTURE_2D, tex);
            setLinearClampSampling();
            if (const SxImageRgbaBytes* img = defaultSheet->getImage())
            {
                glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
                glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->pixels);
            }
            glBindTexture (GL_TEXTURE_2D, 0);
        }
        defaultSheet->textureId = defaultTexture;
        defaultTextureUploaded = true;
    }
    else
        sheets.uploadTextures (fresh, brushChannels (colourMode));

    Matrix4 projection;
    mat4Orthographic (&projection, 0.0f, (float) width, 0.0f, (float) height, -1.0f, 1.0f);

    GLProgram* prog = ensureProgram();
    prog->use();
    glUniform1i (prog->uniformIndex ("u_do_use_grey_scale"), colourMode ? 1 : 0);
    glUniformMatrix4fv (prog->uniformIndex ("u_projection_mat"), 1, GL_FALSE, projection.m);
    glActiveTexture (GL_TEXTURE4);
    glUniform1i (prog->uniformIndex ("u_brushTexture"), 4);
    if (withDefaultBrush)
        glBindTexture (GL_TEXTURE_2D, defaultTexture);
    setBlendMode (erase);
    glUniform2f (prog->uniformIndex ("u_resolution"), (float) target->width, (float) target->height);
    setTileOriginUniform (*prog, tileOrigin);
    // A photo a text reads covers the whole picture unless a subclass says otherwise.
    glUniform2f (prog->uniformIndex ("u_photoOrigin"), 0.0f, 0.0f);
    if (drawingTiles)
        glUniform2f (prog->uniformIndex ("u_photoResolution"), wholeTargetSize.x, wholeTargetSize.y);
    else
        glUniform2f (prog->uniformIndex ("u_photoResolution"), (float) target->width, (float) target->height);

    SpriteUniformTable table;
    setupUniforms (*target, fresh, table);
    table.set ("a_pos", prog->attributeIndex ("a_position"));
    table.set ("a_tc", prog->attributeIndex ("a_tex_coords"));
    table.set ("u_model_matrix", prog->uniformIndex ("u_model_mat"));
    for (const char* key : { "u_brushTexture", "u_color", "u_color2", "u_color3", "u_opacity", "u_pos", "u_options" })
        table.set (key, prog->uniformIndex (key));

    prepareDabBatch (*list);
    const int batchLength = colourBatchLength();
    std::vector<int> order;
    const bool ordered = batchLength > 0 && colourDrawOrder (*list, batchLength, order);
    drawDabs (*list, withDefaultBrush ? nullptr : &sheets, *prog, dabStreamLayout(), tileOffset,
              [this] (Sprite& dab, DabValues& values) { writeDabValues (dab, values); }, batchLength,
              [this, list] (int first, int end) { colourBatchDrawn (*list, first, end); }, ordered ? &order : nullptr);
    dabsDrawn();
    endDabDraw();
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);

    if (releaseAfter)
    {
        if (withDefaultBrush)
        {
            auto& buffer = sharedReadBackBuffer();
            std::vector<uint8_t>().swap (buffer);
            deleteTexture (defaultTexture);
            defaultTextureUploaded = false;
            defaultSheet->textureId = 0;
        }
        else
            sheets.deleteTextures();
    }
    // Without batches nothing but the dabs drew into a framebuffer cleared at the start:
    // outside the dabs' rectangle it still holds 0.
    if (rowStrips != nullptr)
        readBackRows (width, height, *rowStrips);
    else
        readBack (*target, width, height, dirty, colourMode, releaseAfter && ! tiledReadBackKeepsPremultiplied,
                  clearedStart && batchLength <= 0);

    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    if (releaseAfter)
    {
        deleteBuffer (vertexBuffer);
        deleteBuffer (indexBuffer);
        indexBufferElements = 0;
        vertexBufferBytes = 0;
        releaseFramebuffer();
    }
    releaseTextures (releaseAfter);
}

void SpriteRenderer::readBackRows (int width, int height, RowStrips& strips)
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    for (int y = 0; y < height; y += strips.rows)
    {
        const int rows = std::min (strips.rows, height - y);
        glReadPixels (0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, strips.buffer);
        (*strips.sink) (strips.buffer, y, y + rows);
        strips.rowsDelivered = y + rows;
    }
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void SpriteRenderer::readBack (SxImageRgbaBytes& target, int width, int height, const PixelRect& dirty,
                               bool colourMode, bool releaseAfter, bool clearedOutsideDirty)
{
    width = std::min (width, target.width);
    height = std::min (height, target.height);
    if (colourMode && releaseAfter)
    {
        if (readFramebufferDividing (framebuffer, width, height, target, clearedOutsideDirty ? &dirty : nullptr))
            return;
        if (width == target.width && height == target.height)
            readTextureIntoImage (framebuffer, targetTexture, target);
        else if (SxRef<SxImageRgbaBytes> part { SxImageRgbaBytes::tryCreateBlank (width, height) })
        {
            readTextureIntoImage (framebuffer, targetTexture, *part);
            target.copyFrom (*part, PixelRect::ofSize (width, height), { 0.0f, 0.0f });
        }
        return;
    }
    if (! colourMode)
    {
        // Raw: the framebuffer's R, G, B, A bytes land unchanged in the image's byte slots.
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        if (width == target.width)
            glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, target.pixels);
        else
            for (int y = 0; y < height; ++y)
                glReadPixels (0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, target.pixels + (size_t) y * (size_t) target.width);
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        return;
    }

    // Colour mode without release: the dirty rectangle only, kept premultiplied.
    if (dirty.right < dirty.left || dirty.bottom < dirty.top)
        return;
    const int left = (int) dirty.left, top = (int) dirty.top;
    const int w = std::min ((int) dirty.right, width - 1) - left + 1;
    const int h = std::min ((int) dirty.bottom, height - 1) - top + 1;
    if (w < 1 || h < 1)
        return;
    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    if (left == 0 && w == target.width)
    {
        // Whole rows: read straight into the target.
        uint32_t* rows = target.pixels + (size_t) top * (size_t) target.width;
        glReadPixels (0, top, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows);
        forRowBands (h, (size_t) w, [rows, w] (int begin, int end)
        {
            rgbaToArgb (rows + (size_t) begin * (size_t) w, (end - begin) * w);
        });
        return;
    }
    auto& buffer = sharedReadBackBuffer();
    if (buffer.size() != (size_t) w * (size_t) h * 4)
        buffer.assign ((size_t) w * (size_t) h * 4, 0);
    glReadPixels (left, top, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    const uint8_t* source = buffer.data();
    forRowBands (h, (size_t) w, [&target, source, left, top, w] (int begin, int end)
    {
        for (int row = begin; row < end; ++row)
        {
            uint32_t* dst = target.pixels + (size_t) (top + row) * (size_t) target.width + (size_t) left;
            std::memcpy (dst, source + (size_t) row * (size_t) w * 4, (size_t) w * 4);
            rgbaToArgb (dst, w);
        }
    });
}

bool SpriteRenderer::hasWideIndices()
{
    // Asked once per context.
    static unsigned int askedGeneration = 0;
    static bool answer = false;
    const unsigned int generation = GPUImageOpenGLESContext::sharedContext()->getGeneration();
    if (askedGeneration != generation || generation == 0)
    {
        answer = currentContextHasExtension ("GL_OES_element_index_uint");
        askedGeneration = generation;
    }
    return answer;
}

bool SpriteRenderer::reuseFramebuffer (int width, int height)
{
    return framebuffer != 0 && targetTexture != 0 && framebufferWidth == width && framebufferHeight == height
        && framebufferGeneration == GPUImageOpenGLESContext::sharedContext()->getGeneration();
}
