#version 450
// The texture (font atlas or an off-screen target) tinted by the vertex colour.

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec4 inColor;

layout(location = 0) out vec4 outColor;

// SDL's GPU API puts fragment samplers in descriptor set 2.
layout(set = 2, binding = 0) uniform sampler2D tex;

void main() {
  outColor = texture(tex, inUv) * inColor;
}
