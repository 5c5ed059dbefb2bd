#pragma once

/** The text of a shader file under gpu/shaders/ (name relative to that folder,
    for example "Passthrough.frag"); an empty text for an unknown name. */
const char* shaderFileText (const char* name);
