// The dither hash of the fragment: a value in 0..1 from the pixel's position. Taking
// the position modulo 512 keeps the sine's argument below 2^16, past which the GL's
// sine is not a number. The GL works the sine out with a call into the C library per
// pixel; built with DITHER_HASH_TEXTURE defined the text fetches the value instead from
// a float texture of the pass's size into which this very expression was drawn (the
// nearest texel: the one of the pixel). The expression has the medium precision of
// gl_FragCoord, which the GL may keep (16-bit floats): the value is medium precision
// either way, so that what a shader works out of it is the same with both texts.
#ifdef DITHER_HASH_TEXTURE
uniform highp sampler2D u_ditherHash;
uniform highp vec2 u_ditherHashScale;   // 1 / the texture's size
mediump float ditherHash()
{
    return texture2D (u_ditherHash, gl_FragCoord.xy * u_ditherHashScale).r;
}
#else
// Built with DITHER_HASH_ORIGIN defined (a vec2: where the pass's pixel (0, 0) lies in
// the whole picture) the hash is the whole picture's, read at the pixel's place there.
mediump float ditherHash()
{
#ifdef DITHER_HASH_ORIGIN
    // Of gl_FragCoord's medium precision, as the hash of a pass over the whole picture:
    // worked out from the high-precision sum, the hash took other values.
    mediump vec2 position = gl_FragCoord.xy + DITHER_HASH_ORIGIN;
    return fract (sin (dot (mod (position, 512.0), vec2 (12.9898, 78.233))) * 43758.5453);
#else
    return fract (sin (dot (mod (gl_FragCoord.xy, 512.0), vec2 (12.9898, 78.233))) * 43758.5453);
#endif
}
#endif
