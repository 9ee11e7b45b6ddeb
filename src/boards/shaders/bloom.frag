// The picture with what shines above the threshold softened around it.
void MAIN()
{
    vec2 step = 2.0 / INPUT_SIZE;
    vec3 glow = vec3(0.0);
    float weights = 0.0;
    for (int x = -3; x <= 3; ++x) {
        for (int y = -3; y <= 3; ++y) {
            float w = exp(-float(x * x + y * y) / 6.0);
            vec3 c = texture(INPUT, INPUT_UV + vec2(float(x), float(y)) * step).rgb;
            float bright = max(c.r, max(c.g, c.b));
            glow += w * c * max(bright - threshold, 0.0) / max(bright, 0.0001);
            weights += w;
        }
    }
    vec4 scene = texture(INPUT, INPUT_UV);
    glow *= intensity / weights;
    FRAGCOLOR = vec4(scene.rgb + glow, max(scene.a, max(glow.r, max(glow.g, glow.b))));
}
