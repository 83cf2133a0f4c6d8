#version 450
// The texture (font atlas or an off-screen target) tinted by the vertex colour.
// Font texels drawn smaller than a pixel are box-filtered over the pixel's
// footprint, so a thin stroke of small text never falls between two samples.

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec4 inColor;
// The same at the centroid: on a glyph's edge pixels it stays inside the
// glyph, so the footprint reaches no further than the empty column around
// its cell.
layout(location = 2) centroid in vec2 inInsideUv;

layout(location = 0) out vec4 outColor;

// SDL's GPU API puts fragment samplers in descriptor set 2, uniforms in 3.
layout(set = 2, binding = 0) uniform sampler2D tex;
layout(set = 3, binding = 0) uniform Sampling {
  vec4 mode;  // x: 1 for the font atlas
};

void main() {
  vec2 size = vec2(textureSize(tex, 0));
  vec2 perPixel = fwidth(inUv * size);  // texels across one pixel
  if (mode.x < 0.5 || max(perPixel.x, perPixel.y) <= 1.001) {
    outColor = texture(tex, inUv) * inColor;
    return;
  }
  // At most one texel either way: a cell's surrounding empty column and row
  // keep the neighbouring glyphs out.
  vec2 reach = min(0.5 * max(perPixel, vec2(1.0)), vec2(1.0));
  vec2 lo = inInsideUv * size - reach;
  vec2 hi = inInsideUv * size + reach;
  ivec2 first = ivec2(floor(lo));
  ivec2 last = ivec2(size) - 1;
  float ink = 0.0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      vec2 cell = vec2(first + ivec2(i, j));
      vec2 overlap = max(min(hi, cell + 1.0) - max(lo, cell), vec2(0.0));
      ivec2 at = clamp(first + ivec2(i, j), ivec2(0), last);
      ink += overlap.x * overlap.y * texelFetch(tex, at, 0).a;
    }
  }
  // Ink over the footprint's side rather than its area: a one-texel stroke
  // that falls within one pixel stays as bright as at full size.
  float alpha = min(ink / (2.0 * sqrt(reach.x * reach.y)), 1.0);
  outColor = vec4(1.0, 1.0, 1.0, alpha) * inColor;
}
