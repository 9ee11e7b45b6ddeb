// A part's surface with a second colour painted from its own coordinates,
// cut away beyond cutZ in the sketch root's space.
VARYING vec3 vimselObject;

float vimselHash(vec3 vimselP)
{
    return fract(sin(dot(vimselP, vec3(127.1, 311.7, 74.7))) * 43758.5453123);
}

float vimselStripes(vec3 vimselQ, float vimselAmount)
{
    float vimselU = vimselQ[vimselA];
    float vimselV = vimselQ[vimselB];
    float vimselW = vimselQ[vimselC];
    vimselU += 0.22 * sin(1.31 * vimselV + sin(0.73 * vimselW)) + 0.09 * sin(2.17 * vimselW - 0.41 * vimselV);
    float vimselCell = floor(vimselU);
    float vimselSeed = vimselHash(vec3(vimselCell, 7.0, 3.0));
    float vimselWidth = 0.5 * vimselAmount * (0.6 + 0.7 * vimselSeed)
        * (0.65 + 0.35 * sin(vimselV * (1.7 + vimselSeed) + 1.1 * vimselW + 6.28 * vimselSeed));
    float vimselDistance = abs(fract(vimselU) - 0.5);
    float vimselEdge = max(fwidth(vimselDistance), 0.012);
    float vimselBreak = smoothstep(0.08, 0.2, fract(0.23 * vimselV + 0.17 * vimselW + 3.7 * vimselSeed));
    return (1.0 - smoothstep(vimselWidth, vimselWidth + vimselEdge, vimselDistance)) * vimselBreak;
}

float vimselBands(vec3 vimselQ, float vimselAmount)
{
    float vimselU = vimselQ[vimselA];
    float vimselDistance = abs(fract(vimselU) - 0.5);
    float vimselEdge = max(fwidth(vimselDistance), 0.01);
    return 1.0 - smoothstep(0.5 * vimselAmount, 0.5 * vimselAmount + vimselEdge, vimselDistance);
}

float vimselSpots(vec3 vimselQ, float vimselAmount)
{
    vec3 vimselCell = floor(vimselQ);
    float vimselNearest = 4.0;
    for (int vimselX = -1; vimselX <= 1; ++vimselX)
        for (int vimselY = -1; vimselY <= 1; ++vimselY)
            for (int vimselZ = -1; vimselZ <= 1; ++vimselZ) {
                vec3 vimselGrid = vimselCell + vec3(float(vimselX), float(vimselY), float(vimselZ));
                vec3 vimselPoint = vimselGrid + vec3(vimselHash(vimselGrid + vec3(17.0, 3.0, 11.0)),
                                                     vimselHash(vimselGrid + vec3(5.0, 29.0, 7.0)),
                                                     vimselHash(vimselGrid + vec3(13.0, 19.0, 23.0)));
                vec3 vimselDelta = vimselQ - vimselPoint;
                float vimselIrregular = length(vimselDelta) + 0.035 * sin(dot(vimselDelta, vec3(9.1, 7.7, 8.3)));
                vimselNearest = min(vimselNearest, vimselIrregular);
            }
    float vimselRadius = pow(max(vimselAmount, 0.0) / 4.1887902, 0.3333333);
    float vimselEdge = max(fwidth(vimselNearest), 0.018);
    return 1.0 - smoothstep(vimselRadius, vimselRadius + vimselEdge, vimselNearest);
}

float vimselChecker(vec3 vimselQ, float vimselAmount)
{
    float vimselGridA = vimselQ[vimselA];
    float vimselGridB = vimselQ[vimselB];
    float vimselParity = fract(0.5 * (floor(vimselGridA) + floor(vimselGridB))) * 2.0;
    float vimselPrimary = 1.0 - step(0.5, vimselParity);
    float vimselDistanceA = abs(fract(vimselGridA) - 0.5);
    float vimselDistanceB = abs(fract(vimselGridB) - 0.5);
    float vimselLowSide = sqrt(clamp(2.0 * vimselAmount, 0.0, 1.0));
    float vimselLowSquare = (1.0 - step(0.5 * vimselLowSide, vimselDistanceA))
        * (1.0 - step(0.5 * vimselLowSide, vimselDistanceB));
    float vimselHoleSide = sqrt(clamp(2.0 * (1.0 - vimselAmount), 0.0, 1.0));
    float vimselHole = (1.0 - step(0.5 * vimselHoleSide, vimselDistanceA))
        * (1.0 - step(0.5 * vimselHoleSide, vimselDistanceB));
    float vimselLowMask = vimselPrimary * vimselLowSquare;
    float vimselHighMask = vimselPrimary + (1.0 - vimselPrimary) * (1.0 - vimselHole);
    return mix(vimselLowMask, vimselHighMask, step(0.5, vimselAmount));
}

void MAIN()
{
    if ((rootInverse * vec4(VAR_WORLD_POSITION, 1.0)).z > cutZ)
        discard;
    vec3 vimselQ = vimselObject * vimselScale;
    float vimselMask = 0.0;
    if (vimselKind == 0)
        vimselMask = vimselStripes(vimselQ, vimselAmount);
    else if (vimselKind == 1)
        vimselMask = vimselBands(vimselQ, vimselAmount);
    else if (vimselKind == 2)
        vimselMask = vimselSpots(vimselQ, vimselAmount);
    else if (vimselKind == 3)
        vimselMask = vimselChecker(vimselQ, vimselAmount);
    vec3 vimselBase = baseColor.rgb;
    BASE_COLOR = vec4(mix(vimselBase, vimselInk, clamp(vimselMask, 0.0, 1.0)), baseColor.a);
    ROUGHNESS = roughness;
    METALNESS = metalness;
    EMISSIVE_COLOR = emission;
}
