#pragma once

#include "core/raster/PackedArgb.h"
#include "core/geometry/StrokePoint.h"
#include "core/geometry/VectorMath.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <map>

class Sprite;
class SpriteSheet;
class SpriteSheetList;

/** Uniform locations and attribute indices by key, filled by a renderer before its
    dab loop and handed to every dab. The keys Sprite::draw reads ("u_opacity",
    "u_color", "u_color2", "u_color3", "u_options", "u_model_matrix", "u_pos",
    "a_pos", "a_tc") are also kept in fixed slots, so drawing a dab looks nothing up
    by name. A key that was never set answers -1, which GL ignores. */
class SpriteUniformTable
{
public:
    /** The fixed slots of the keys Sprite::draw reads. */
    enum Slot { opacity, color, color2, color3, options, modelMatrix, pos, aPos, aTc, numSlots };

    /** Every key absent. */
    SpriteUniformTable();

    /** Stores the location (or attribute index) under the key. */
    void set (const juce::String& key, int location);

    /** The location stored under the key; -1 when absent. */
    int get (const juce::String& key) const;

    /** The location of one of the keys Sprite::draw reads; -1 when absent. */
    int slot (Slot s) const noexcept { return slots[(size_t) s]; }

    /** Forgets every key. */
    void clear();

private:
    std::map<juce::String, int> entries;
    std::array<int, numSlots> slots;
};

/** What a renderer does around each dab it draws (the renderers implement it). */
class SpriteDabHooks
{
public:
    /** Nothing to free. */
    virtual ~SpriteDabHooks() = default;

    /** Called after the dab's uniforms and attributes are set, before it is drawn. */
    virtual void beforeDab (Sprite& dab, const SpriteUniformTable& uniforms) {}

    /** Called after the dab was drawn. */
    virtual void afterDab (Sprite& dab, const SpriteUniformTable& uniforms) {}
};

/** Two floats of a dab record. */
struct SpriteVec2
{
    float x = 0.0f;  ///< first value
    float y = 0.0f;  ///< second value

    /** Exact comparison. */
    bool operator== (const SpriteVec2& o) const noexcept { return x == o.x && y == o.y; }
};

//==============================================================================
/** One brush dab: a quad cut from a brush atlas frame, placed, rotated about a
    pivot and tinted with up to three colours. Positions are image pixels (y grows
    with the row index); rotations are radians from +x towards +y.

    The stored record (write / read) is the dab-list format; the class names
    "Sprite" and "Sprite3Color" select the record kind. */
class Sprite
{
public:
    /** Opaque black in all three colours, opacity 1, pressure 1 in the secondary point. */
    Sprite();

    /** Nothing to free. */
    virtual ~Sprite() = default;

    /** "Sprite". */
    virtual juce::String className() const { return "Sprite"; }

    /** Multiplies position and size by the factor (not the pivot offset). */
    virtual void scale (float factor);

    /** Sets the strength of the canvas-texture modulation. */
    virtual void setCanvasStrength (float strength)  { canvasStrengthValue = strength; }

    /** The strength of the canvas-texture modulation. */
    virtual float canvasStrength() const             { return canvasStrengthValue; }

    /** Sets the secondary point (only x and y are stored). */
    virtual void setSecondaryPoint (const StrokePoint& p) { secondaryPoint = p; }

    /** Sets the three values passed to the shader as "u_options". */
    virtual void setOptions (float a, float b, float c) { options = { a, b, c }; }

    /** Appends the dab's fields in the dab-list layout (little-endian). */
    virtual void write (juce::OutputStream& out, int version) const;

    /** Reads the dab's fields as a record of the given version wrote them; fields the
        version lacks keep their values. A stream at its end reads as zeros. */
    virtual void read (juce::InputStream& in, int version);

    //==============================================================================
    /** Sets the pivot's offset from the quad's centre. */
    void setPivotOffset (float x, float y)       { pivotOffset = { x, y }; }

    /** Sets the translation of the quad's local origin. */
    void setPosition (float x, float y)          { position = { x, y }; }

    /** Sets the rotation about the pivot (radians). */
    void setRotation (float angle)               { rotation = angle; }

    /** Sets the quad's local corner before placement. */
    void setQuadOrigin (float x0, float y0)      { quadOrigin = { x0, y0 }; }

    /** Sets the quad's width and height. */
    void setSize (float width, float height)     { size = { width, height }; }

    /** Sets the opacity (0..1). */
    void setOpacity (float value)                { opacity = value; }

    /** Points the dab at a frame of the sheet: stores the frame index and takes the
        frame's texture coordinates (the sheet index is left alone). */
    void setSheetFrame (const SpriteSheet& sheet, int frame);

    /** The model matrix: T(position + offset + pivot) x Rz(rotation) x T(-pivot), the
        rotation left out when |rotation| <= 1e-5. */
    Matrix4 modelMatrix (const StrokePoint& tileOffset) const;

    /** Draws the dab into the bound framebuffer with the renderer's program in use:
        binds the dab's sheet on unit 4 (unless sheets is null: the default-brush pass
        keeps its brush bound), sets the uniforms and attributes of the table, runs the
        hooks around glDrawElements. */
    void draw (SpriteDabHooks* renderer, SpriteSheetList* sheets, const SpriteUniformTable& uniforms,
               const StrokePoint& tileOffset);

    /** True when every stored field equals the other's (class, and the fields the
        dab-list record holds). */
    bool storedFieldsEqual (const Sprite& other) const;

    //==============================================================================
    SpriteVec2 pivotOffset;                        ///< pivot offset from the quad's centre
    SpriteVec2 position;                           ///< translation of the quad's local origin
    float rotation = 0.0f;                         ///< radians about the pivot
    SpriteVec2 quadOrigin;                         ///< local corner before placement
    SpriteVec2 size;                               ///< width and height in pixels
    uint32_t colour1;                              ///< first tint (A, R, G, B word)
    uint32_t colour2;                              ///< second tint
    uint32_t colour3;                              ///< third tint (not stored)
    float opacity = 1.0f;                          ///< 0..1
    float canvasStrengthValue = 0.0f;              ///< canvas-texture strength (set by producers)
    StrokePoint secondaryPoint;                    ///< x and y stored; read by no drawing code
    std::array<float, 3> options {};               ///< "u_options"
    std::array<float, 8> texCoords {};             ///< four (u, v) pairs in corner order
    int32_t sheetIndex = 0;                        ///< index of the dab's sheet in the renderer's list
    int32_t frameIndex = 0;                        ///< index of the frame in that sheet
};

//==============================================================================
/** A dab with two fade frames, whose texture coordinates let a shader blend between
    colours inside the dab. */
class Sprite3Color : public Sprite
{
public:
    /** As Sprite, fade frames 0. */
    Sprite3Color() = default;

    /** Nothing to free. */
    ~Sprite3Color() override = default;

    /** "Sprite3Color". */
    juce::String className() const override { return "Sprite3Color"; }

    /** The Sprite fields, then the two fade frames. */
    void write (juce::OutputStream& out, int version) const override;

    /** The Sprite fields, then the two fade frames whatever the version. */
    void read (juce::InputStream& in, int version) override;

    /** Sets the first fade frame. */
    virtual void setFadeFrame1 (int frame) { fadeFrame1Index = frame; }

    /** Sets the second fade frame. */
    virtual void setFadeFrame2 (int frame) { fadeFrame2Index = frame; }

    /** The first fade frame. */
    virtual int fadeFrame1() const         { return fadeFrame1Index; }

    /** The second fade frame. */
    virtual int fadeFrame2() const         { return fadeFrame2Index; }

    int32_t fadeFrame1Index = 0;           ///< frame in the renderer's fade sheet
    int32_t fadeFrame2Index = 0;           ///< frame in the renderer's fade sheet
    std::array<float, 8> fade1TexCoords {}; ///< written by the two-colour renderer
    std::array<float, 8> fade2TexCoords {}; ///< written by the two-colour renderer
};
