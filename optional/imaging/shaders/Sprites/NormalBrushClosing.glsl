    // Colour 1 toward colour 2 by half the fade frame's red, then grain and spill.
    vec4 colour = mix (c1, c2, 0.5 * fadeAmount());
    colour.a *= canvasGrain (0.125);
    colour.a *= spillFactor (colour.rgb);
    // The brush sheet carries the surface normal in red and green; the dab's second
    // option is the strength of the light.
    vec3 n = normalize (vec3 (t.r - 0.5, t.g - 0.5, 0.5));
    vec3 N = normalize (mix (vec3 (0.0, 0.0, 1.0), n, u_depth));
    float strength = v_dab.z;
    float d = dot (lightNormal, N);
    if (d > lightNormal.z)
    {
        float lit = d - lightNormal.z;
        colour.rgb += lightColor.rgb * (lit * lit * lit) * 16.0 * lightColor.a * lightAdjuster * strength;
    }
    else
        colour.rgb -= lightColor.rgb * (lightNormal.z - d) * lightColor.a * shadowAdjuster * strength;
    gl_FragColor = colour;
}
