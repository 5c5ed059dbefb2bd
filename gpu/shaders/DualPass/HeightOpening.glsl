void main()
{
    vec4 t = texture2D (u_brushTexture, tex_coord);
    float wet = wetness();
