// A floor that shows nothing but the shadows cast on it: black, as opaque as
// the shadow is deep.
void MAIN()
{
    BASE_COLOR = vec4(1.0);
}

void AMBIENT_LIGHT()
{
}

void DIRECTIONAL_LIGHT()
{
    DIFFUSE += vec3(1.0 - SHADOW_CONTRIB);
}

void SPECULAR_LIGHT()
{
}

void IBL_PROBE()
{
}

void POST_PROCESS()
{
    COLOR_SUM = vec4(0.0, 0.0, 0.0, clamp(DIFFUSE.r, 0.0, 1.0) * shadowAlpha);
}
