// The Metal form of sprite.vert and sprite.frag, for devices that take MSL
// (macOS). Translated from the SPIR-V by SPIRV-Cross; keep the two in step.
#pragma once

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
    return out;
}
)msl";

inline constexpr char kSpriteFragMsl[] = R"msl(#include <metal_stdlib>
#include <simd/simd.h>

using namespace metal;

struct main0_out
{
    float4 outColor [[color(0)]];
};

struct main0_in
{
    float2 inUv [[user(locn0)]];
    float4 inColor [[user(locn1)]];
};

fragment main0_out main0(main0_in in [[stage_in]], texture2d<float> tex [[texture(0)]], sampler texSmplr [[sampler(0)]])
{
    main0_out out = {};
    out.outColor = tex.sample(texSmplr, in.inUv) * in.inColor;
    return out;
}
)msl";
