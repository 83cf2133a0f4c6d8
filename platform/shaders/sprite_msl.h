// The Metal form of sprite.vert and sprite.frag, for devices that take MSL
// (macOS), in SPIRV-Cross style; keep the two in step.
#pragma once

// The vertex stage maps window points to clip space as pos * toClip.xy + toClip.zw, so one float4
// holds both scale and offset. The texture coordinate is passed on twice: plainly for filtered
// sampling, and as outInsideUv, which the fragment stage reads with centroid interpolation so that
// coverage sampling stays inside the primitive.
inline constexpr char kSpriteVertMsl[] = R"msl(#include <metal_stdlib>
#include <simd/simd.h>

using namespace metal;

struct Frame
{
    float4 toClip;
};

struct main0_out
{
    float2 outUv [[user(locn0)]];
    float4 outColor [[user(locn1)]];
    float2 outInsideUv [[user(locn2)]];
    float4 gl_Position [[position]];
};

struct main0_in
{
    float2 inPos [[attribute(0)]];
    float2 inUv [[attribute(1)]];
    float4 inColor [[attribute(2)]];
};

vertex main0_out main0(main0_in in [[stage_in]], constant Frame& frame [[buffer(0)]])
{
    main0_out out = {};
    out.gl_Position = float4((in.inPos * frame.toClip.xy) + frame.toClip.zw, 0.0, 1.0);
    out.outUv = in.inUv;
    out.outColor = in.inColor;
    out.outInsideUv = in.inUv;
    return out;
}
)msl";

// Below a mode.x of 0.5, or when a screen pixel spans at most about one texel, this is a plain
// filtered sample times the vertex colour. Otherwise it box-filters alpha: reach is half the texel
// span per pixel, held between 0.5 and 1, and the 3x3 texels from floor(lo) are weighted by their
// area overlap with the footprint, with reads clamped to the texture edge. Only the texture's
// alpha is kept, on white. For example, perPixel (3,3) gives reach (1,1), a 2x2-texel footprint
// and ink / 2, so half coverage already reaches full alpha.
inline constexpr char kSpriteFragMsl[] = R"msl(#include <metal_stdlib>
#include <simd/simd.h>

using namespace metal;

struct Sampling
{
    float4 mode;
};

struct main0_out
{
    float4 outColor [[color(0)]];
};

struct main0_in
{
    float2 inUv [[user(locn0)]];
    float4 inColor [[user(locn1)]];
    float2 inInsideUv [[user(locn2), centroid_perspective]];
};

fragment main0_out main0(main0_in in [[stage_in]], constant Sampling& sampling [[buffer(0)]], texture2d<float> tex [[texture(0)]], sampler texSmplr [[sampler(0)]])
{
    main0_out out = {};
    float2 size = float2(float(tex.get_width()), float(tex.get_height()));
    float2 perPixel = fwidth(in.inUv * size);
    if (sampling.mode.x < 0.5 || fast::max(perPixel.x, perPixel.y) <= 1.001)
    {
        out.outColor = tex.sample(texSmplr, in.inUv) * in.inColor;
        return out;
    }
    float2 reach = fast::min(0.5 * fast::max(perPixel, float2(1.0)), float2(1.0));
    float2 lo = in.inInsideUv * size - reach;
    float2 hi = in.inInsideUv * size + reach;
    int2 first = int2(floor(lo));
    int2 last = int2(size) - int2(1);
    float ink = 0.0;
    for (int j = 0; j < 3; ++j)
    {
        for (int i = 0; i < 3; ++i)
        {
            float2 cell = float2(first + int2(i, j));
            float2 overlap = fast::max(fast::min(hi, cell + 1.0) - fast::max(lo, cell), float2(0.0));
            int2 at = clamp(first + int2(i, j), int2(0), last);
            ink += overlap.x * overlap.y * tex.read(uint2(at), 0).w;
        }
    }
    float alpha = fast::min(ink / (2.0 * sqrt(reach.x * reach.y)), 1.0);
    out.outColor = float4(1.0, 1.0, 1.0, alpha) * in.inColor;
    return out;
}
)msl";
