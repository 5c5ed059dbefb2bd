/*
 * Draws sprites as textured quads and stores them in a versioned binary stream. A uniform table
 * holds shader locations by name and mirrors the common ones in fixed slots, so drawing needs no
 * string lookup. Drawing binds the sheet, builds the model matrix, sets uniforms and vertex
 * arrays, then issues the draw between the renderer's two hooks. Reading and writing must keep the
 * same field order and version checks, since the stream carries no field tags.
 */
#include "gpu/Sprite.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"

#include <GLES2/gl2.h>

#include <cmath>

//==============================================================================
namespace
{
    // The order must match the slot constants of SpriteUniformTable, because set() uses the index
    // here as the slot number.
    const char* const slotKeys[SpriteUniformTable::numSlots] = {
        "u_opacity", "u_color", "u_color2", "u_color3", "u_options", "u_model_matrix", "u_pos", "a_pos", "a_tc"
    };

    void writeColour (juce::OutputStream& out, uint32_t c)
    {
        out.writeInt (PackedArgb::getRed (c));
        out.writeInt (PackedArgb::getGreen (c));
        out.writeInt (PackedArgb::getBlue (c));
        out.writeInt (PackedArgb::getAlpha (c));
    }

    // Each component is read in its own statement, since the order in which function arguments are
    // evaluated is not fixed. The casts keep the low 8 bits, so a stored 256 would become 0.
    uint32_t readColour (juce::InputStream& in)
    {
        const auto r = (uint8_t) in.readInt();
        const auto g = (uint8_t) in.readInt();
        const auto b = (uint8_t) in.readInt();
        const auto a = (uint8_t) in.readInt();
        return PackedArgb::fromArgb (a, r, g, b);
    }

    // Two sprites without fade frames count as equal, as both casts give null; if just one has
    // them, the pointers differ and the result is false.
    bool fadeFramesEqual (const Sprite& a, const Sprite& b)
    {
        const auto* fa = dynamic_cast<const Sprite3Color*> (&a);
        const auto* fb = dynamic_cast<const Sprite3Color*> (&b);
        if (fa == nullptr || fb == nullptr)
            return fa == fb;
        return fa->fadeFrame1Index == fb->fadeFrame1Index && fa->fadeFrame2Index == fb->fadeFrame2Index;
    }

    void setColourUniform (int location, uint32_t c)
    {
        glUniform4f (location,
                     PackedArgb::getRed (c) / 255.0f, PackedArgb::getGreen (c) / 255.0f,
                     PackedArgb::getBlue (c) / 255.0f, PackedArgb::getAlpha (c) / 255.0f);
    }
}

SpriteUniformTable::SpriteUniformTable()
{
    // GL ignores uniform calls at location -1, so a uniform the shader lacks needs no check before
    // it is set.
    slots.fill (-1);
}

// Keys outside slotKeys go into the map only and are reached through get(). Setting a key again
// replaces its location in both places.
void SpriteUniformTable::set (const juce::String& key, int location)
{
    entries[key] = location;
    for (int i = 0; i < numSlots; ++i)
        if (key == slotKeys[i])
            slots[(size_t) i] = location;
}

int SpriteUniformTable::get (const juce::String& key) const
{
    const auto it = entries.find (key);
    return it != entries.end() ? it->second : -1;
}

// Map and slots must be emptied together, or draw() would go on using locations of the earlier
// program.
void SpriteUniformTable::clear()
{
    entries.clear();
    slots.fill (-1);
}

//==============================================================================
Sprite::Sprite()
    : colour1 (PackedArgb::fromArgb (255, 0, 0, 0)),
      colour2 (PackedArgb::fromArgb (255, 0, 0, 0)),
      colour3 (PackedArgb::fromArgb (255, 0, 0, 0))
{
}

// Changes position and size only; pivotOffset, quadOrigin and secondaryPoint keep their values.
void Sprite::scale (float factor)
{
    position.x *= factor;
    position.y *= factor;
    size.x *= factor;
    size.y *= factor;
}

// Does not set sheetIndex, so the caller must see that it names the same sheet. read() restores
// frameIndex but not texCoords, which have to be worked out again after loading.
void Sprite::setSheetFrame (const SpriteSheet& sheet, int frame)
{
    frameIndex = frame;
    sheet.setFrameTexCoords (frame, *this);
}

// Versions below 256 take 80 bytes. Version 256 adds colour2 (96 bytes), 257 sheetIndex (100) and
// 258 frameIndex (104). Neither colour3, texCoords nor the class name is written, so the reader
// must already know which class to create.
void Sprite::write (juce::OutputStream& out, int version) const
{
    out.writeFloat (pivotOffset.x);
    out.writeFloat (pivotOffset.y);
    out.writeFloat (position.x);
    out.writeFloat (position.y);
    out.writeFloat (rotation);
    out.writeFloat (quadOrigin.x);
    out.writeFloat (quadOrigin.y);
    out.writeFloat (size.x);
    out.writeFloat (size.y);
    writeColour (out, colour1);
    if (version >= 256)
        writeColour (out, colour2);
    out.writeFloat (opacity);
    out.writeFloat (canvasStrengthValue);
    out.writeFloat (secondaryPoint.x);
    out.writeFloat (secondaryPoint.y);
    out.writeFloat (options[0]);
    out.writeFloat (options[1]);
    out.writeFloat (options[2]);
    if (version >= 257)
        out.writeInt (sheetIndex);
    if (version >= 258)
        out.writeInt (frameIndex);
}

// Fields that an older version lacks keep the value they had: in a new sprite colour2 stays opaque
// black.
void Sprite::read (juce::InputStream& in, int version)
{
    pivotOffset.x = in.readFloat();
    pivotOffset.y = in.readFloat();
    position.x = in.readFloat();
    position.y = in.readFloat();
    rotation = in.readFloat();
    quadOrigin.x = in.readFloat();
    quadOrigin.y = in.readFloat();
    size.x = in.readFloat();
    size.y = in.readFloat();
    colour1 = readColour (in);
    if (version >= 256)
        colour2 = readColour (in);
    opacity = in.readFloat();
    canvasStrengthValue = in.readFloat();
    secondaryPoint.x = in.readFloat();
    secondaryPoint.y = in.readFloat();
    options[0] = in.readFloat();
    options[1] = in.readFloat();
    options[2] = in.readFloat();
    if (version >= 257)
        sheetIndex = in.readInt();
    if (version >= 258)
        frameIndex = in.readInt();
}

// Floats are compared exactly, without tolerance. colour3 and texCoords are left out, so sprites
// that differ only there count as equal.
bool Sprite::storedFieldsEqual (const Sprite& o) const
{
    return className() == o.className()
        && pivotOffset == o.pivotOffset && position == o.position && rotation == o.rotation
        && quadOrigin == o.quadOrigin && size == o.size && colour1 == o.colour1 && colour2 == o.colour2
        && opacity == o.opacity && canvasStrengthValue == o.canvasStrengthValue
        && secondaryPoint.x == o.secondaryPoint.x && secondaryPoint.y == o.secondaryPoint.y
        && options == o.options && sheetIndex == o.sheetIndex && frameIndex == o.frameIndex
        && fadeFramesEqual (*this, o);
}

//==============================================================================
Matrix4 Sprite::modelMatrix (const StrokePoint& tileOffset) const
{
    // The pivot in quad coordinates is the middle of the size plus pivotOffset. The matrix moves
    // it to the origin, rotates, then moves it to its place. With size 10 x 20, no pivotOffset and
    // position (100, 50), the point (5, 10) lands on (105, 60) at any rotation.
    const float px = size.x * 0.5f + pivotOffset.x;
    const float py = size.y * 0.5f + pivotOffset.y;

    Matrix4 m, step;
    mat4Translation (&m, position.x + tileOffset.x + px, position.y + tileOffset.y + py, 0.0f);
    // Without a noticeable rotation the two translations cancel out to position plus tileOffset,
    // so the multiplication is skipped.
    if (std::abs (rotation) > 1e-5f)
        mat4Multiply (&m, &m, mat4RotationZ (&step, rotation));
    mat4Multiply (&m, &m, mat4Translation (&step, -px, -py, 0.0f));
    return m;
}

void Sprite::draw (SpriteDabHooks* renderer, SpriteSheetList* sheets, const SpriteUniformTable& uniforms,
                   const StrokePoint& tileOffset)
{
    // Without a sheet list the texture already bound is used.
    if (sheets != nullptr)
        sheets->bindSheetTexture (sheetIndex);

    const float x0 = quadOrigin.x, y0 = quadOrigin.y;
    const float w = size.x, h = size.y;
    // The corners run around the quad and must stay in step with the order of texCoords. The
    // indices split it along the diagonal from corner 0 to corner 2.
    const GLfloat corners[8] = { x0, y0, x0 + w, y0, x0 + w, y0 + h, x0, y0 + h };
    static const GLubyte indices[6] = { 0, 1, 2, 2, 3, 0 };

    const Matrix4 m = modelMatrix (tileOffset);

    // Uniform calls act on the program in use, so the one that these locations came from must be
    // current.
    glUniform1f (uniforms.slot (SpriteUniformTable::opacity), opacity);
    setColourUniform (uniforms.slot (SpriteUniformTable::color), colour1);
    setColourUniform (uniforms.slot (SpriteUniformTable::color2), colour2);
    setColourUniform (uniforms.slot (SpriteUniformTable::color3), colour3);
    glUniform3f (uniforms.slot (SpriteUniformTable::options), options[0], options[1], options[2]);
    glUniformMatrix4fv (uniforms.slot (SpriteUniformTable::modelMatrix), 1, GL_FALSE, m.m);
    // This is the position without tileOffset, which only the matrix includes, so the shader sees
    // the same value in each tile.
    glUniform2f (uniforms.slot (SpriteUniformTable::pos), position.x, position.y);

    const int aPos = uniforms.slot (SpriteUniformTable::aPos);
    const int aTc = uniforms.slot (SpriteUniformTable::aTc);
    // Client arrays are read when the draw call runs, so corners and texCoords must stay alive and
    // unchanged until then.
    setClientQuadArrays (aPos, corners, aTc, texCoords.data());

    // The hook runs after the uniforms are set, so values it sets itself hold for this draw.
    if (renderer != nullptr)
        renderer->beforeDab (*this, uniforms);

    // With no element buffer bound, the last argument of glDrawElements is a memory address;
    // otherwise it would be taken as an offset into that buffer. Unbinding after the hook also
    // covers a buffer bound there.
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements (GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);

    if (renderer != nullptr)
        renderer->afterDab (*this, uniforms);
}

//==============================================================================
void Sprite3Color::write (juce::OutputStream& out, int version) const
{
    // The base fields come first, and the two indices follow in every version, adding 8 bytes.
    Sprite::write (out, version);
    out.writeInt (fadeFrame1Index);
    out.writeInt (fadeFrame2Index);
}

void Sprite3Color::read (juce::InputStream& in, int version)
{
    Sprite::read (in, version);
    fadeFrame1Index = in.readInt();
    fadeFrame2Index = in.readInt();
}
