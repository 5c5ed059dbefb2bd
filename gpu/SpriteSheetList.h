#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class SpriteSheet;

/** The ordered set of brush atlases one renderer draws from. It keeps one GL
    texture per atlas while a render runs and binds the atlas of each dab on texture
    unit 4. It does not own its atlases, and its destructor deletes no texture
    (deleteTextures does). GL calls expect the shared context to be acquired. */
class SpriteSheetList
{
public:
    /** An empty list, nothing bound. */
    SpriteSheetList() = default;

    /** Frees the lists only. */
    virtual ~SpriteSheetList() = default;

    /** Appends an atlas (not owned). */
    void add (SpriteSheet* sheet)                    { sheets.push_back (sheet); }

    /** Number of atlases. */
    int size() const noexcept                        { return (int) sheets.size(); }

    /** Atlas j (null outside the range). */
    SpriteSheet* operator[] (int j) const noexcept   { return juce::isPositiveAndBelow (j, (int) sheets.size()) ? sheets[(size_t) j] : nullptr; }

    /** Forgets the atlases (textures are not touched). */
    void clear()                                     { sheets.clear(); }

    /** The channels of the atlas pictures a program reads from their textures. */
    enum class Channels
    {
        all,           ///< red, green, blue and alpha (RGBA textures)
        redAndAlpha,   ///< red and alpha (luminance-alpha textures: green and blue read as red)
        alphaOnly      ///< alpha (alpha textures: red, green and blue read as 0)
    };

    /** recreate: deletes the old textures and uploads every atlas picture as a new
        texture on unit 4 (LINEAR, CLAMP_TO_EDGE, no mipmaps) holding the channels given.
        Otherwise hands the existing names (if any) back to the atlases without a GL call,
        unless they hold fewer channels than asked for: then they are uploaded anew. Nothing is
        bound after. A texture of fewer channels samples the same values in the channels
        it holds; it takes less memory, which the GL reads faster. */
    void uploadTextures (bool recreate, Channels channels = Channels::all);

    /** Deletes every texture and forgets the names. */
    void deleteTextures();

    /** Binds atlas j's texture on unit 4 unless it is bound already; a position
        without a texture binds nothing. */
    void bindSheetTexture (int j);

    /** Resamples every atlas picture to the largest width and height among them and
        scales its frames to match; marks the list as equalised. */
    void equalizeSheetSizes();

    /** True after equalizeSheetSizes. */
    bool sizesEqualised = false;

    /** False for a list that uploads the atlases for a context of its own on another
        thread: its uploads leave the atlases' textureId alone. */
    bool tellsSheetsTheirTextures = true;

    /** The texture names, one per atlas after a recreating upload. */
    const std::vector<unsigned int>& getTextures() const noexcept { return textures; }

    /** The list position whose texture is bound on unit 4; -1 for none. */
    int getBoundSheet() const noexcept               { return boundSheet; }

    /** Number of texture binds made by bindSheetTexture (for tests of the skip rule). */
    int getBindCount() const noexcept                { return bindCount; }

private:
    std::vector<SpriteSheet*> sheets;
    std::vector<unsigned int> textures;
    int boundSheet = -1;
    int bindCount = 0;
    Channels uploadedChannels = Channels::all;   // what the textures hold
    unsigned int glGeneration = 0;   // context generation the textures belong to

    void forgetTextures();

    JUCE_DECLARE_NON_COPYABLE (SpriteSheetList)
};
