#version 450
// Window points to clip space through one uniform: position * toClip.xy + toClip.zw.

layout(location = 0) in vec2 inPos;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;

layout(location = 0) out vec2 outUv;
layout(location = 1) out vec4 outColor;
layout(location = 2) out vec2 outInsideUv;

// SDL's GPU API puts vertex uniform blocks in descriptor set 1.
layout(set = 1, binding = 0) uniform Frame {
  vec4 toClip;
};

void main() {
  gl_Position = vec4(inPos * toClip.xy + toClip.zw, 0.0, 1.0);
  outUv = inUv;
  outColor = inColor;
  outInsideUv = inUv;
}
