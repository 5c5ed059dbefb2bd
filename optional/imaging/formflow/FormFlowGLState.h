#pragma once

#include <array>
#include <cstdint>

/** One vertex attribute's array set-up, captured so a pass that points the attribute
    at its own arrays can put it back. */
struct GLAttributeState
{
    uint32_t index = 0;              ///< attribute location
    int32_t enabled = 0;             ///< array enabled
    int32_t size = 4;                ///< components a vertex
    uint32_t type = 0;               ///< component type
    int32_t normalized = 0;          ///< normalised flag
    int32_t stride = 0;              ///< stride in bytes
    uint32_t buffer = 0;             ///< array buffer bound to the attribute
    const void* pointer = nullptr;   ///< array pointer or offset

    /** The attribute's current state. */
    static GLAttributeState capture (uint32_t attributeIndex);
    /** Binds the recorded buffer, points the attribute as recorded and enables or
        disables its array as recorded (the array-buffer binding is left at the
        recorded buffer; the GL state record restored after puts that back). */
    void restore() const;

    bool operator== (const GLAttributeState& other) const noexcept;
    bool operator!= (const GLAttributeState& other) const noexcept { return ! operator== (other); }
};

/** The GL state a pass run in the middle of a renderer's work touches: bindings,
    viewport, unpack alignment, the textures of units 0 to 3, the capabilities and the
    colour mask. Captured before the pass and restored after it, so the steps that
    follow see their own state. Needs the shared context current. */
struct FormFlowGLState
{
    uint32_t framebuffer = 0;
    std::array<int32_t, 4> viewport {};
    uint32_t activeUnit = 0;
    uint32_t program = 0;
    uint32_t arrayBuffer = 0;
    int32_t unpackAlignment = 4;
    std::array<uint32_t, 4> textures {};   ///< 2-D texture of units 0 to 3
    bool blend = false, scissorTest = false, dither = false, depthTest = false, cullFace = false, stencilTest = false;
    std::array<bool, 4> colourMask { true, true, true, true };

    /** The current state (the unit textures read by making each unit active in turn,
        after the active unit is recorded; the active unit is then made active again). */
    static FormFlowGLState capture();
    /** Puts the recorded state back. */
    void restore() const;

    bool operator== (const FormFlowGLState& other) const noexcept;
    bool operator!= (const FormFlowGLState& other) const noexcept { return ! operator== (other); }
};
