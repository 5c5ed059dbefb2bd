/*
 * Gives each atlas in the list its own GL texture and switches texture unit 4 between them as dabs
 * need it. uploadTextures fills the name list in the order of the atlases, so one position serves
 * both, and bindSheetTexture skips the bind when boundSheet already holds that position.
 * Equalising changes the pictures in memory, not their textures, so it belongs before a recreating
 * upload.
 */
#include "gpu/SpriteSheetList.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteSheet.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
    /** True when textures holding the channels have every channel that wanted names. */
    bool holdsChannels (SpriteSheetList::Channels held, SpriteSheetList::Channels wanted)
    {
        using Channels = SpriteSheetList::Channels;
        // Red-and-alpha textures also serve a program that reads alpha alone; alpha textures can't
        // serve one that reads red, which would sample as 0.
        return held == Channels::all || held == wanted || (held == Channels::redAndAlpha && wanted == Channels::alphaOnly);
    }

    /** Uploads the picture (bytes R, G, B, A) into the bound texture as the channels. */
    void uploadPicture (const SxImageRgbaBytes& picture, SpriteSheetList::Channels channels)
    {
        using Channels = SpriteSheetList::Channels;
        if (channels == Channels::all)
        {
            glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels);
            return;
        }
        const size_t texels = (size_t) picture.width * (size_t) picture.height;
        const auto* rgba = reinterpret_cast<const std::uint8_t*> (picture.pixels);
        std::vector<std::uint8_t> bytes;
        if (channels == Channels::redAndAlpha)
        {
            bytes.resize (texels * 2);
            for (size_t i = 0; i < texels; ++i)
            {
                bytes[i * 2] = rgba[i * 4];
                bytes[i * 2 + 1] = rgba[i * 4 + 3];
            }
            // Rows are packed at width x 2 bytes. Under an alignment of 4, a width of 3 would be
            // read as 8 bytes a row instead of 6, skewing the picture and running past the buffer.
            glPixelStorei (GL_UNPACK_ALIGNMENT, 2);
            glTexImage2D (GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, picture.width, picture.height, 0, GL_LUMINANCE_ALPHA,
                          GL_UNSIGNED_BYTE, bytes.data());
        }
        else
        {
            bytes.resize (texels);
            for (size_t i = 0; i < texels; ++i)
                bytes[i] = rgba[i * 4 + 3];
            glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D (GL_TEXTURE_2D, 0, GL_ALPHA, picture.width, picture.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, bytes.data());
        }
        // Restores the GL default, so that later uploads don't inherit the tighter packing.
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    }
}

void SpriteSheetList::uploadTextures (bool recreate, Channels channels)
{
    if (! recreate && (textures.empty() || holdsChannels (uploadedChannels, channels)))
    {
        for (size_t j = 0; j < sheets.size(); ++j)
            if (sheets[j] != nullptr && j < textures.size() && tellsSheetsTheirTextures)
                sheets[j]->textureId = textures[j];
        // Unit 4 may have been bound to something else meanwhile, so the next bindSheetTexture
        // must really bind.
        boundSheet = -1;
        return;
    }

    // Must run before glGeneration is overwritten: it compares the old value with the context's to
    // tell whether the old names may still be deleted.
    forgetTextures();
    glGeneration = GPUImageOpenGLESContext::sharedContext()->getGeneration();
    uploadedChannels = channels;

    glActiveTexture (GL_TEXTURE4);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    for (auto* sheet : sheets)
    {
        GLuint texture = 0;
        glGenTextures (1, &texture);
        // A null atlas gets a name too, though no picture, so that positions in textures and
        // sheets keep matching.
        textures.push_back (texture);
        if (sheet == nullptr)
            continue;
        if (tellsSheetsTheirTextures)
            sheet->textureId = texture;

        glBindTexture (GL_TEXTURE_2D, texture);
        setLinearClampSampling();

        const SxImageRgbaBytes* picture = sheet->getImage();
        if (picture != nullptr && picture->pixels != nullptr && picture->width > 0 && picture->height > 0)
            uploadPicture (*picture, channels);
    }
    glBindTexture (GL_TEXTURE_2D, 0);
    boundSheet = -1;
}

void SpriteSheetList::forgetTextures()
{
    // Names made under a context that was lost since are dead: never delete them.
    if (glGeneration == GPUImageOpenGLESContext::sharedContext()->getGeneration())
        for (auto& t : textures)
            glDeleteTextures (1, &t);
    textures.clear();
    boundSheet = -1;
}

void SpriteSheetList::deleteTextures()
{
    forgetTextures();
}

void SpriteSheetList::bindSheetTexture (int j)
{
    // A position out of range leaves the earlier binding and boundSheet as they were.
    if (j == boundSheet || ! juce::isPositiveAndBelow (j, (int) textures.size()))
        return;
    glActiveTexture (GL_TEXTURE4);
    glBindTexture (GL_TEXTURE_2D, textures[(size_t) j]);
    boundSheet = j;
    ++bindCount;
}

void SpriteSheetList::equalizeSheetSizes()
{
    int maxW = 0, maxH = 0;
    for (auto* sheet : sheets)
        if (sheet != nullptr && sheet->getImage() != nullptr)
        {
            maxW = std::max (maxW, sheet->getImage()->width);
            maxH = std::max (maxH, sheet->getImage()->height);
        }

    if (maxW > 0 && maxH > 0)
    {
        for (auto* sheet : sheets)
        {
            if (sheet == nullptr || sheet->getImage() == nullptr)
                continue;
            SxImageRgbaBytes* picture = sheet->getImage();
            if (picture->width < 1 || picture->height < 1)
                continue;
            // scaleFrames divides by the picture's present size, so it has to come before resize.
            // From 256 to 512 columns the factor is 2; after the resize it would be 1 and the
            // frames would miss their pixels.
            if (sheet->getNumFrames() > 0)
                sheet->scaleFrames (maxW, maxH);
            picture->resize (maxW, maxH, 1);
        }
    }
    sizesEqualised = true;
}
