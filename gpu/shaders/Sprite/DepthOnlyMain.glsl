// Depth-only dab: the atlas texel read as a surface normal and lit by one light over
// the base colour that DEPTH_ONLY_BASE gives (the photo under the fragment, or mid
// grey). The dab's second option scales the relief; a depth of 0 is flat ground,
// which neither lights nor shades.
uniform vec2 u_origImageTextureResolution;
void main()
{
    vec4 brush = texture2D (u_brushTexture, tex_coord);
    vec4 colour = vec4 (DEPTH_ONLY_BASE, u_opacity * brush.a);
    vec3 surface = normalize (vec3 (brush.r - 0.5, brush.g - 0.5, 0.5));
    vec3 normal = normalize (mix (vec3 (0.0, 0.0, 1.0), surface, u_depth));
    float depthStrength = u_options.y;
    float direct = dot (lightNormal, normal);
    if (direct > lightNormal.z)
    {
        float n = direct - lightNormal.z;
        colour.rgb += lightColor.rgb * (n * n * n * 16.0) * lightColor.a * lightAdjuster * depthStrength;
    }
    else
    {
        float n = lightNormal.z - direct;
        colour.rgb -= lightColor.rgb * n * lightColor.a * shadowAdjuster * depthStrength;
    }
    gl_FragColor = colour;
}
