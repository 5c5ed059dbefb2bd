#pragma once

#include <array>

/** The render targets of the settle passes that run after a thick-paint render: a
    texture with its framebuffer for each of three fields (0 paint colour, 1 normals,
    2 height) and a scratch pair (3) shared by all, all of one size. A run of passes
    goes back and forth between a field's pair and the scratch pair and always ends in
    the field's own texture, so no pass reads the texture it writes.

    The owner calls release with the shared GL context current before the object goes
    (the destructor makes no GL call). */
class FieldSettleTargets
{
public:
    static constexpr int fieldCount = 3;
    static constexpr int scratchIndex = 3;

    /** True when the field's pair and the scratch pair exist at width x height: all
        pairs are released first when the size differs; a missing pair is made (RGBA
        bytes, linear, clamped). A framebuffer that is not complete releases every pair
        and gives false. The binding of the active texture unit and the framebuffer
        binding are left changed. */
    bool ensure (int width, int height, int fieldIndex);

    /** Deletes every texture and framebuffer; the size becomes 0. */
    void release();

    /** Draws the program in use over the whole target `passes` times (at least once):
        pass j draws into the field's pair when passes - 1 - j is even, else into the
        scratch pair, with the previous pass's texture (first: input) bound on unit 0.
        The quad comes from client arrays on the two attributes. Returns the field's
        texture, which the last pass wrote. ensure must have succeeded for the field. */
    unsigned int drawPasses (unsigned int input, int fieldIndex, int passes, int positionAttribute,
                             int texCoordAttribute);

    /** True when the GL can hold a texture of the size (a larger upload would leave an
        incomplete texture, which samples as black). */
    static bool fitsTexture (int width, int height);

    int getWidth() const noexcept                    { return width; }
    int getHeight() const noexcept                   { return height; }
    unsigned int texture (int index) const           { return textures[(size_t) index]; }
    unsigned int framebuffer (int index) const       { return framebuffers[(size_t) index]; }

private:
    std::array<unsigned int, 4> textures {}, framebuffers {};
    int width = 0, height = 0;
};
