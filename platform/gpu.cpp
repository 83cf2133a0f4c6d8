// SDL_GPU back end: CPU batches per pass, one upload per frame, the targets
// rendered first, then the screen (multisampled when the device allows).
#include "platform/gpu.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/shaders/sprite_msl.h"
// Generated from shaders/sprite.*; they use uint32_t from <SDL3/SDL.h>.
#include "sprite_frag_spv.h"
#include "sprite_vert_spv.h"

namespace gpu {
namespace {

// Smallest vertex capacity a pass's CPU array grows to.
constexpr std::uint32_t kPassStart = 16384;
// Smallest vertex capacity of the GPU vertex buffer and its upload buffer.
constexpr std::uint32_t kBufferStart = 65536;

// An off-screen target slot: w and h are in points, pixelW and pixelH the size of the texture
// actually made, zero when there is none; a slot with inUse false is free for createTarget to
// reuse.
struct Target {
  SDL_GPUTexture* texture = nullptr;
  int w = 0;
  int h = 0;
  int pixelW = 0;
  int pixelH = 0;
  bool inUse = false;
  Pass pass;
};

// All back-end state; in recording mode there is no device, and only sizes, passes, targets and
// the text log are kept.
struct State {
  SDL_Window* window = nullptr;
  SDL_GPUDevice* device = nullptr;
  bool recording = false;
  bool refuseTargets = false;
  bool logTexts = false;
  std::vector<TextRun> texts;
  SDL_GPUTextureFormat swapFormat = SDL_GPU_TEXTUREFORMAT_INVALID;
  int samples = 1;
  // Indexed by the Blend value 0 to 2; screen pipelines use the swapchain format and sample count,
  // target pipelines RGBA8 with one sample.
  SDL_GPUGraphicsPipeline* screenPipes[3] = {};
  SDL_GPUGraphicsPipeline* targetPipes[3] = {};
  SDL_GPUSampler* nearest = nullptr;
  SDL_GPUSampler* linear = nullptr;
  SDL_GPUTexture* atlas = nullptr;
  SDL_GPUBuffer* vertexBuffer = nullptr;
  SDL_GPUTransferBuffer* upload = nullptr;
  std::uint32_t bufferCapacity = 0;
  SDL_GPUTexture* msaa = nullptr;
  std::uint32_t msaaW = 0, msaaH = 0;
  SDL_GPUTexture* shot = nullptr;
  std::uint32_t shotW = 0, shotH = 0;
  Pass screen;
  std::vector<Target> targets;  // a target id is its slot index
  int winW = 0, winH = 0;
  float density = 1;
  int current = -1;  // -1 the screen, else a target slot
  Blend blend = Blend::Alpha;
  // Blend and texture applied to the next add; resetFrame restores Alpha and the atlas.
  int texture = kAtlas;
};

State st;

void fail(const char* step) { std::fprintf(stderr, "GPU: %s: %s\n", step, SDL_GetError()); }

// Keeps the vertex allocation for reuse next frame; clearing touched drops the pass from upload
// and rendering until it is drawn into again.
void empty(Pass& p) {
  p.count = 0;
  p.draws.clear();
  p.touched = false;
}

// Unlike empty, frees the array and zeroes the capacity.
void freePass(Pass& p) {
  std::free(p.vertices);
  p = Pass{};
}

// add, clear and currentPass all work on the pass this picks.
Pass& currentPassRef() { return st.current < 0 ? st.screen : st.targets[st.current].pass; }

bool validTarget(int id) {
  return id >= 0 && id < static_cast<int>(st.targets.size()) && st.targets[id].inUse;
}

// Rounds to the nearest pixel, at least 1: 100 points at density 2 give 200, 0.3 points at density
// 1 give 1.
int pixels(int points) { return std::max(static_cast<int>(points * st.density + 0.5f), 1); }

SDL_GPUTexture* makeTexture(SDL_GPUTextureFormat format, SDL_GPUTextureUsageFlags usage,
                            std::uint32_t w, std::uint32_t h, SDL_GPUSampleCount samples) {
  SDL_GPUTextureCreateInfo info{};
  info.type = SDL_GPU_TEXTURETYPE_2D;
  info.format = format;
  info.usage = usage;
  info.width = w;
  info.height = h;
  info.layer_count_or_depth = 1;
  info.num_levels = 1;
  info.sample_count = samples;
  return SDL_CreateGPUTexture(st.device, &info);
}

// Gives a target slot a texture of its current pixel size.
bool fitTargetTexture(Target& t) {
  // The texture is remade only when the pixel size changed, for example after the density changes;
  // on failure the slot records 0 by 0.
  int pw = pixels(t.w), ph = pixels(t.h);
  if (t.texture && t.pixelW == pw && t.pixelH == ph) return true;
  if (t.texture) SDL_ReleaseGPUTexture(st.device, t.texture);
  t.texture = makeTexture(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                          SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET, pw, ph,
                          SDL_GPU_SAMPLECOUNT_1);
  t.pixelW = t.texture ? pw : 0;
  t.pixelH = t.texture ? ph : 0;
  return t.texture != nullptr;
}

void resetFrame() {
  empty(st.screen);
  // The screen clears to opaque black each frame unless clear() sets another colour.
  st.screen.clear[0] = st.screen.clear[1] = st.screen.clear[2] = 0;
  st.screen.clear[3] = 1;
  for (Target& t : st.targets) empty(t.pass);
  st.texts.clear();
  st.current = -1;
  st.blend = Blend::Alpha;
  st.texture = kAtlas;
  // In recording mode the sizes and density given to record() stay.
  if (!st.window) return;
  int pw = 0;
  SDL_GetWindowSize(st.window, &st.winW, &st.winH);
  SDL_GetWindowSizeInPixels(st.window, &pw, nullptr);
  // Density is pixels per point: a window 800 points wide with 1600 pixels gives 2; a zero size
  // falls back to 1.
  st.density = (st.winW < 1 || pw < 1) ? 1.0f : static_cast<float>(pw) / st.winW;
}

SDL_GPUColorTargetBlendState blendState(Blend b) {
  SDL_GPUColorTargetBlendState s{};
  s.enable_blend = true;
  s.color_blend_op = SDL_GPU_BLENDOP_ADD;
  s.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
  switch (b) {
    case Blend::Alpha:
      s.src_color_blendfactor = s.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_SRC_ALPHA;
      s.dst_color_blendfactor = s.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
      break;
    case Blend::Additive:
      s.src_color_blendfactor = s.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_SRC_ALPHA;
      s.dst_color_blendfactor = s.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
      break;
    // Multiply gives source times destination colour plus destination times one minus source
    // alpha.
    case Blend::Multiply:
      s.src_color_blendfactor = SDL_GPU_BLENDFACTOR_DST_COLOR;
      s.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_DST_ALPHA;
      s.dst_color_blendfactor = s.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
      break;
  }
  return s;
}

SDL_GPUGraphicsPipeline* makePipeline(SDL_GPUShader* vs, SDL_GPUShader* fs,
                                      SDL_GPUTextureFormat format, int samples, Blend b) {
  SDL_GPUVertexBufferDescription buffer{};
  buffer.slot = 0;
  buffer.pitch = sizeof(Vertex);
  buffer.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
  // One interleaved slot: location 0 is the position, 1 the texture coordinates, 2 four colour
  // bytes read as 0 to 1.
  SDL_GPUVertexAttribute attributes[3] = {
      {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, offsetof(Vertex, x)},
      {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, offsetof(Vertex, u)},
      {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, offsetof(Vertex, r)},
  };
  SDL_GPUColorTargetDescription target{};
  target.format = format;
  target.blend_state = blendState(b);

  SDL_GPUGraphicsPipelineCreateInfo info{};
  info.vertex_shader = vs;
  info.fragment_shader = fs;
  info.vertex_input_state.vertex_buffer_descriptions = &buffer;
  info.vertex_input_state.num_vertex_buffers = 1;
  info.vertex_input_state.vertex_attributes = attributes;
  info.vertex_input_state.num_vertex_attributes = 3;
  info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
  info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
  // With culling off, the winding of the quads does not matter.
  info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
  info.rasterizer_state.front_face = SDL_GPU_FRONTFACE_COUNTER_CLOCKWISE;
  // Only counts of 4 or 1 are used; init picks between them.
  info.multisample_state.sample_count = samples == 4 ? SDL_GPU_SAMPLECOUNT_4 : SDL_GPU_SAMPLECOUNT_1;
  info.target_info.color_target_descriptions = &target;
  info.target_info.num_color_targets = 1;
  return SDL_CreateGPUGraphicsPipeline(st.device, &info);
}

SDL_GPUShader* makeShader(SDL_GPUShaderFormat format, bool vertex) {
  SDL_GPUShaderCreateInfo info{};
  info.format = format;
  if (format == SDL_GPU_SHADERFORMAT_SPIRV) {
    // SPIR-V is bytecode with entry point main; MSL is source text whose length comes from strlen
    // and whose entry point is main0.
    info.code = reinterpret_cast<const Uint8*>(vertex ? kSpriteVertSpv : kSpriteFragSpv);
    info.code_size = vertex ? sizeof(kSpriteVertSpv) : sizeof(kSpriteFragSpv);
    info.entrypoint = "main";
  } else {
    const char* text = vertex ? kSpriteVertMsl : kSpriteFragMsl;
    info.code = reinterpret_cast<const Uint8*>(text);
    info.code_size = std::strlen(text);
    info.entrypoint = "main0";
  }
  info.stage = vertex ? SDL_GPU_SHADERSTAGE_VERTEX : SDL_GPU_SHADERSTAGE_FRAGMENT;
  // One uniform buffer per stage: drawPass pushes the clip transform to the vertex stage and the
  // sampling mode to the fragment stage.
  info.num_uniform_buffers = 1;
  info.num_samplers = vertex ? 0 : 1;
  return SDL_CreateGPUShader(st.device, &info);
}

bool makePipelines() {
  SDL_GPUShaderFormat offered = SDL_GetGPUShaderFormats(st.device);
  // SPIR-V is chosen when the driver takes both.
  SDL_GPUShaderFormat format = (offered & SDL_GPU_SHADERFORMAT_SPIRV) ? SDL_GPU_SHADERFORMAT_SPIRV
                               : (offered & SDL_GPU_SHADERFORMAT_MSL) ? SDL_GPU_SHADERFORMAT_MSL
                                                                      : SDL_GPU_SHADERFORMAT_INVALID;
  if (format == SDL_GPU_SHADERFORMAT_INVALID) {
    SDL_SetError("the %s driver takes neither SPIR-V nor MSL shaders", SDL_GetGPUDeviceDriver(st.device));
    return false;
  }
  SDL_GPUShader* vs = makeShader(format, true);
  SDL_GPUShader* fs = vs ? makeShader(format, false) : nullptr;
  bool ok = vs && fs;
  // The loops stop at the first failure; pipelines already made stay in st for shutdown to
  // release.
  for (int b = 0; b < 3 && ok; ++b) {
    st.targetPipes[b] = makePipeline(vs, fs, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 1, Blend(b));
    ok = st.targetPipes[b] != nullptr;
  }
  for (int b = 0; b < 3 && ok; ++b) {
    st.screenPipes[b] = makePipeline(vs, fs, st.swapFormat, st.samples, Blend(b));
    ok = st.screenPipes[b] != nullptr;
  }
  // The shaders are released once the pipelines are made, on success and failure alike.
  if (vs) SDL_ReleaseGPUShader(st.device, vs);
  if (fs) SDL_ReleaseGPUShader(st.device, fs);
  return ok;
}

SDL_GPUSampler* makeSampler(SDL_GPUFilter filter) {
  SDL_GPUSamplerCreateInfo info{};
  info.min_filter = filter;
  info.mag_filter = filter;
  info.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
  info.address_mode_u = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
  info.address_mode_v = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
  info.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
  return SDL_CreateGPUSampler(st.device, &info);
}

// The atlas is uploaded once, in a command buffer of its own.
bool uploadAtlas(const unsigned char* pixels, int w, int h) {
  st.atlas = makeTexture(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, SDL_GPU_TEXTUREUSAGE_SAMPLER, w, h,
                         SDL_GPU_SAMPLECOUNT_1);
  if (!st.atlas) return false;
  // Four bytes per RGBA8 pixel, so pixels must hold w * h * 4 bytes.
  std::uint32_t bytes = static_cast<std::uint32_t>(w) * h * 4;
  SDL_GPUTransferBufferCreateInfo tinfo{};
  tinfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
  tinfo.size = bytes;
  SDL_GPUTransferBuffer* tb = SDL_CreateGPUTransferBuffer(st.device, &tinfo);
  if (!tb) return false;
  bool ok = false;
  if (void* dst = SDL_MapGPUTransferBuffer(st.device, tb, false)) {
    std::memcpy(dst, pixels, bytes);
    SDL_UnmapGPUTransferBuffer(st.device, tb);
    if (SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(st.device)) {
      SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
      SDL_GPUTextureTransferInfo src{tb, 0, static_cast<Uint32>(w), static_cast<Uint32>(h)};
      SDL_GPUTextureRegion region{};
      region.texture = st.atlas;
      region.w = w;
      region.h = h;
      region.d = 1;
      SDL_UploadToGPUTexture(copy, &src, &region, false);
      SDL_EndGPUCopyPass(copy);
      // ok is true only if the copy was submitted; the atlas texture stays in st even on failure,
      // for shutdown to release.
      ok = SDL_SubmitGPUCommandBuffer(cmd);
    }
  }
  SDL_ReleaseGPUTransferBuffer(st.device, tb);
  return ok;
}

bool setUpDrawing(const unsigned char* pixels, int w, int h) {
  if (!makePipelines()) return false;
  st.nearest = makeSampler(SDL_GPU_FILTER_NEAREST);
  st.linear = makeSampler(SDL_GPU_FILTER_LINEAR);
  if (!st.nearest || !st.linear) return false;
  return uploadAtlas(pixels, w, h);
}

// Assigns every touched pass its place in the frame's vertex buffer; the
// total number of vertices to upload.
std::uint32_t assignBases() {
  // Targets come first in slot order, then the screen: target 0 touched with 600 vertices, target
  // 1 untouched and a screen of 300 give bases 0, 600 and 600 and a total of 900.
  std::uint32_t sum = 0;
  for (Target& t : st.targets) {
    t.pass.base = sum;
    if (t.pass.touched) sum += t.pass.count;
  }
  st.screen.base = sum;
  return st.screen.touched ? sum + st.screen.count : sum;
}

bool growVertexBuffer(std::uint32_t total) {
  if (st.bufferCapacity >= total) return true;
  if (st.vertexBuffer) SDL_ReleaseGPUBuffer(st.device, st.vertexBuffer);
  if (st.upload) SDL_ReleaseGPUTransferBuffer(st.device, st.upload);
  // Capacity at least doubles, so 65536 needing 70000 becomes 131072; bufferCapacity stays 0 until
  // both buffers exist, so a failure is retried next frame.
  std::uint32_t capacity = std::max({2 * st.bufferCapacity, total, kBufferStart});
  st.bufferCapacity = 0;
  SDL_GPUBufferCreateInfo binfo{};
  binfo.usage = SDL_GPU_BUFFERUSAGE_VERTEX;
  binfo.size = capacity * sizeof(Vertex);
  st.vertexBuffer = SDL_CreateGPUBuffer(st.device, &binfo);
  SDL_GPUTransferBufferCreateInfo tinfo{};
  tinfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
  tinfo.size = capacity * sizeof(Vertex);
  st.upload = st.vertexBuffer ? SDL_CreateGPUTransferBuffer(st.device, &tinfo) : nullptr;
  if (!st.vertexBuffer || !st.upload) return false;
  st.bufferCapacity = capacity;
  return true;
}

bool uploadGeometry(SDL_GPUCommandBuffer* cmd, std::uint32_t total) {
  // An empty frame uploads nothing and keeps the buffers as they are.
  if (total == 0) return true;
  if (!growVertexBuffer(total)) return false;
  // Mapping with cycling on lets SDL hand back fresh memory if the previous frame's upload is
  // still in use.
  auto* dst = static_cast<Vertex*>(SDL_MapGPUTransferBuffer(st.device, st.upload, true));
  if (!dst) return false;
  for (const Target& t : st.targets) {
    // Untouched passes have no room in the buffer, so only touched ones are copied, each at its
    // base.
    if (t.pass.touched && t.pass.count) std::memcpy(dst + t.pass.base, t.pass.vertices, t.pass.count * sizeof(Vertex));
  }
  if (st.screen.touched && st.screen.count) {
    std::memcpy(dst + st.screen.base, st.screen.vertices, st.screen.count * sizeof(Vertex));
  }
  SDL_UnmapGPUTransferBuffer(st.device, st.upload);
  SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
  SDL_GPUTransferBufferLocation src{st.upload, 0};
  SDL_GPUBufferRegion region{st.vertexBuffer, 0, total * static_cast<std::uint32_t>(sizeof(Vertex))};
  // Cycling the vertex buffer likewise avoids overwriting data an earlier frame may still be
  // drawing from.
  SDL_UploadToGPUBuffer(copy, &src, &region, true);
  SDL_EndGPUCopyPass(copy);
  return true;
}

void drawPass(SDL_GPUCommandBuffer* cmd, SDL_GPURenderPass* rp, const Pass& pass,
              SDL_GPUGraphicsPipeline* const pipes[3], int w, int h) {
  // A pass with no draws binds and pushes nothing.
  if (pass.draws.empty()) return;
  // Window point (0, 0) is the top-left corner, (w, h) the bottom-right.
  float toClip[4] = {2.0f / w, -2.0f / h, -1.0f, 1.0f};
  SDL_PushGPUVertexUniformData(cmd, 0, toClip, sizeof(toClip));
  SDL_GPUBufferBinding binding{st.vertexBuffer, 0};
  SDL_BindGPUVertexBuffers(rp, 0, &binding, 1);
  // -1 and anyTexture false force the first draw to bind a pipeline and a sampler.
  int boundBlend = -1;
  bool anyTexture = false;
  int boundTexture = 0;
  for (const Draw& d : pass.draws) {
    if (d.count == 0) continue;
    SDL_GPUTextureSamplerBinding sampled{st.atlas, st.nearest};
    if (d.texture != kAtlas) {
      // A draw sampling a destroyed or textureless target is skipped entirely.
      if (!validTarget(d.texture) || !st.targets[d.texture].texture) continue;
      // Targets are sampled with linear filtering, the atlas with nearest.
      sampled = {st.targets[d.texture].texture, st.linear};
    }
    if (d.blend != boundBlend) {
      SDL_BindGPUGraphicsPipeline(rp, pipes[d.blend]);
      boundBlend = d.blend;
    }
    if (!anyTexture || d.texture != boundTexture) {
      SDL_BindGPUFragmentSamplers(rp, 0, &sampled, 1);
      // The fragment shader box-filters the font atlas where text is drawn small.
      const float mode[4] = {d.texture == kAtlas ? 1.0f : 0.0f, 0, 0, 0};
      SDL_PushGPUFragmentUniformData(cmd, 0, mode, sizeof(mode));
      anyTexture = true;
      boundTexture = d.texture;
    }
    // Draw offsets are relative to the pass, so the pass's base in the shared buffer is added.
    SDL_DrawGPUPrimitives(rp, d.count, 1, pass.base + d.first, 0);
  }
}

void renderTargets(SDL_GPUCommandBuffer* cmd) {
  for (const Target& t : st.targets) {
    // A target not drawn into this frame is not rendered, so its texture keeps what it last held.
    if (!t.inUse || !t.pass.touched || !t.texture) continue;
    SDL_GPUColorTargetInfo ct{};
    ct.texture = t.texture;
    ct.clear_color = {t.pass.clear[0], t.pass.clear[1], t.pass.clear[2], t.pass.clear[3]};
    ct.load_op = SDL_GPU_LOADOP_CLEAR;
    ct.store_op = SDL_GPU_STOREOP_STORE;
    // The target is cleared each time; cycling lets SDL swap in a fresh texture while an earlier
    // frame still uses the old one.
    ct.cycle = true;
    SDL_GPURenderPass* rp = SDL_BeginGPURenderPass(cmd, &ct, 1, nullptr);
    drawPass(cmd, rp, t.pass, st.targetPipes, t.w, t.h);
    SDL_EndGPURenderPass(rp);
  }
}

// Keeps `tex` a texture of the swapchain's format and the given size.
bool fitScreenTexture(SDL_GPUTexture*& tex, std::uint32_t& tw, std::uint32_t& th, std::uint32_t w,
                      std::uint32_t h, SDL_GPUTextureUsageFlags usage, SDL_GPUSampleCount samples) {
  if (tex && tw == w && th == h) return true;
  if (tex) SDL_ReleaseGPUTexture(st.device, tex);
  tex = makeTexture(st.swapFormat, usage, w, h, samples);
  tw = tex ? w : 0;
  th = tex ? h : 0;
  return tex != nullptr;
}

bool renderScreen(SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* out, bool outIsShot, std::uint32_t w,
                  std::uint32_t h) {
  SDL_GPUColorTargetInfo ct{};
  const float* c = st.screen.clear;
  ct.clear_color = {c[0], c[1], c[2], c[3]};
  ct.load_op = SDL_GPU_LOADOP_CLEAR;
  // With 4 samples the scene goes to a multisampled texture the size of the swapchain and is
  // resolved into out.
  if (st.samples == 4) {
    if (!fitScreenTexture(st.msaa, st.msaaW, st.msaaH, w, h, SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                          SDL_GPU_SAMPLECOUNT_4)) {
      return false;
    }
    ct.texture = st.msaa;
    ct.store_op = SDL_GPU_STOREOP_RESOLVE;
    ct.resolve_texture = out;
    ct.cycle = true;
    // Only the screenshot texture is cycled; the swapchain texture is not.
    ct.cycle_resolve_texture = outIsShot;
  } else {
    ct.texture = out;
    ct.store_op = SDL_GPU_STOREOP_STORE;
    ct.cycle = outIsShot;
  }
  SDL_GPURenderPass* rp = SDL_BeginGPURenderPass(cmd, &ct, 1, nullptr);
  // The projection uses the window size in points, while w and h are pixels.
  drawPass(cmd, rp, st.screen, st.screenPipes, st.winW, st.winH);
  SDL_EndGPURenderPass(rp);
  return true;
}

bool savePng(const char* path, SDL_GPUTransferBuffer* buffer, std::uint32_t w, std::uint32_t h) {
  // Only BGRA8 and RGBA8 can be written; bgra tells writePng the channel order.
  bool bgra = st.swapFormat == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM;
  if (!bgra && st.swapFormat != SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM) {
    SDL_SetError("the window's pixel format is not one a screenshot can be made from");
    return false;
  }
  auto* pixels = static_cast<const unsigned char*>(SDL_MapGPUTransferBuffer(st.device, buffer, false));
  if (!pixels) return false;
  bool ok = writePng(path, pixels, w, h, bgra);
  SDL_UnmapGPUTransferBuffer(st.device, buffer);
  if (!ok) SDL_SetError("could not write %s", path);
  return ok;
}

// Shows the screenshot texture and saves it; the command buffer is
// submitted here.
bool finishWithScreenshot(SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* swap, const char* path,
                          std::uint32_t w, std::uint32_t h) {
  // The screenshot texture is blitted to the swapchain so the frame is still shown.
  SDL_GPUBlitInfo blit{};
  blit.source = {st.shot, 0, 0, 0, 0, w, h};
  blit.destination = {swap, 0, 0, 0, 0, w, h};
  blit.load_op = SDL_GPU_LOADOP_DONT_CARE;
  blit.flip_mode = SDL_FLIP_NONE;
  blit.filter = SDL_GPU_FILTER_NEAREST;
  SDL_BlitGPUTexture(cmd, &blit);

  SDL_GPUTransferBufferCreateInfo tinfo{};
  tinfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD;
  // Four bytes per pixel, matching the two formats savePng accepts.
  tinfo.size = w * h * 4;
  SDL_GPUTransferBuffer* download = SDL_CreateGPUTransferBuffer(st.device, &tinfo);
  if (download) {
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    SDL_GPUTextureRegion region{};
    region.texture = st.shot;
    region.w = w;
    region.h = h;
    region.d = 1;
    SDL_GPUTextureTransferInfo dst{download, 0, w, h};
    SDL_DownloadFromGPUTexture(copy, &region, &dst);
    SDL_EndGPUCopyPass(copy);
  }
  SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(cmd);
  if (!fence) {
    fail("could not save the screenshot");
    if (download) SDL_ReleaseGPUTransferBuffer(st.device, download);
    return false;
  }
  // Waiting on the fence makes sure the download has finished before it is read; a failed save is
  // reported, but true is still returned because the frame was submitted.
  SDL_WaitForGPUFences(st.device, true, &fence, 1);
  SDL_ReleaseGPUFence(st.device, fence);
  if (!download || !savePng(path, download, w, h)) fail("could not save the screenshot");
  if (download) SDL_ReleaseGPUTransferBuffer(st.device, download);
  return true;
}

}  // namespace

bool init(SDL_Window* window, const unsigned char* pixels, int w, int h) {
  // Any value of this variable turns on the device's debug mode.
  bool debug = std::getenv("TOLVEK_GPU_DEBUG") != nullptr;
  st.device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, debug, nullptr);
  if (!st.device) {
    fail("no usable device");
    return false;
  }
  // On failure the device is destroyed here, leaving st.window unset.
  if (!SDL_ClaimWindowForGPUDevice(st.device, window)) {
    fail("could not draw to the window");
    SDL_DestroyGPUDevice(st.device);
    st.device = nullptr;
    return false;
  }
  st.window = window;
  st.swapFormat = SDL_GetGPUSwapchainTextureFormat(st.device, window);
  // Four samples are used when the swapchain format supports them, otherwise one.
  st.samples = SDL_GPUTextureSupportsSampleCount(st.device, st.swapFormat, SDL_GPU_SAMPLECOUNT_4) ? 4 : 1;
  if (!setUpDrawing(pixels, w, h)) {
    fail("could not set up drawing");
    // shutdown releases whatever was made and resets st.
    shutdown();
    return false;
  }
  resetFrame();
  return true;
}

void record(int w, int h, float density) {
  // Any device is shut down first, so endFrame then returns false; the sizes set below are the
  // ones resetFrame keeps.
  shutdown();
  st.recording = true;
  st.winW = w;
  st.winH = h;
  st.density = density > 0 ? density : 1.0f;
}

void recordedSize(int& w, int& h) {
  w = st.recording ? st.winW : 0;
  h = st.recording ? st.winH : 0;
}

// Takes effect only while recording; shutdown resets it.
void refuseTargets(bool on) { st.refuseTargets = on && st.recording; }

void logTexts(bool on) { st.logTexts = on && st.recording; }

void noteText(const std::string& text, float x, float y, float size, std::uint32_t color) {
  if (st.logTexts) st.texts.push_back({text, x, y, size, color});
}

const std::vector<TextRun>& textLog() { return st.texts; }

void shutdown() {
  // Waiting for idle lets textures and buffers be released while no frame is using them.
  if (st.device) SDL_WaitForGPUIdle(st.device);
  for (Target& t : st.targets) {
    if (t.texture) SDL_ReleaseGPUTexture(st.device, t.texture);
    freePass(t.pass);
  }
  if (st.device) {
    for (int b = 0; b < 3; ++b) {
      if (st.targetPipes[b]) SDL_ReleaseGPUGraphicsPipeline(st.device, st.targetPipes[b]);
      if (st.screenPipes[b]) SDL_ReleaseGPUGraphicsPipeline(st.device, st.screenPipes[b]);
    }
    if (st.nearest) SDL_ReleaseGPUSampler(st.device, st.nearest);
    if (st.linear) SDL_ReleaseGPUSampler(st.device, st.linear);
    if (st.atlas) SDL_ReleaseGPUTexture(st.device, st.atlas);
    if (st.msaa) SDL_ReleaseGPUTexture(st.device, st.msaa);
    if (st.shot) SDL_ReleaseGPUTexture(st.device, st.shot);
    if (st.vertexBuffer) SDL_ReleaseGPUBuffer(st.device, st.vertexBuffer);
    if (st.upload) SDL_ReleaseGPUTransferBuffer(st.device, st.upload);
    if (st.window) SDL_ReleaseWindowFromGPUDevice(st.device, st.window);
    SDL_DestroyGPUDevice(st.device);
  }
  freePass(st.screen);
  // Resetting to defaults also clears recording, the target list and the current target.
  st = State{};
}

const char* driverName() {
  const char* name = st.device ? SDL_GetGPUDeviceDriver(st.device) : nullptr;
  return name ? name : "none";
}

void beginFrame() { resetFrame(); }

int createTarget(int w, int h) {
  // Targets need a device or recording mode; refuseTargets makes every request fail.
  if (w < 1 || h < 1 || (!st.device && !st.recording) || st.refuseTargets) return -1;
  int id = 0;
  while (id < static_cast<int>(st.targets.size()) && st.targets[id].inUse) ++id;
  if (id == static_cast<int>(st.targets.size())) st.targets.emplace_back();
  Target& t = st.targets[id];
  t.w = w;
  t.h = h;
  // On failure the slot is left free but stays in the list.
  if (st.device && !fitTargetTexture(t)) {
    fail("could not make an off-screen target");
    return -1;
  }
  t.inUse = true;
  empty(t.pass);
  return id;
}

void destroyTarget(int id) {
  if (!validTarget(id) || (!st.device && !st.recording)) return;
  // Drawing falls back to the screen if the destroyed target was current.
  if (st.current == id) st.current = -1;
  Target& t = st.targets[id];
  if (t.texture) SDL_ReleaseGPUTexture(st.device, t.texture);
  t.texture = nullptr;
  empty(t.pass);
  t.pixelW = t.pixelH = 0;
  t.inUse = false;
}

void setTarget(int id) {
  // An invalid id or a failed texture leaves drawing on the screen.
  st.current = -1;
  if (!validTarget(id)) return;
  Target& t = st.targets[id];
  if (st.device && !fitTargetTexture(t)) return;
  st.current = id;
  // Marking it touched renders the target this frame even if nothing is drawn, which clears it to
  // its clear colour.
  t.pass.touched = true;
}

void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  Pass& p = currentPassRef();
  // Earlier vertices in the pass are discarded this frame; the colour becomes the pass's clear at
  // load time.
  empty(p);
  p.clear[0] = r / 255.0f;
  p.clear[1] = g / 255.0f;
  p.clear[2] = b / 255.0f;
  p.clear[3] = a / 255.0f;
  p.touched = true;
}

void setBlend(Blend b) { st.blend = b; }
// Not checked here; drawPass skips draws on an invalid target.
void setTexture(int texture) { st.texture = texture; }

// The returned pointer is valid only until the next add on the same pass, since the array may
// move.
Vertex* add(std::size_t n) {
  Pass& p = currentPassRef();
  if (p.count + n > p.capacity) {
    // Growth at least doubles, starting at kPassStart, so an empty pass asked for 6 gets room for
    // 16384.
    std::size_t capacity = std::max({std::size_t{2} * p.capacity, p.count + n, std::size_t{kPassStart}});
    void* grown = std::realloc(p.vertices, capacity * sizeof(Vertex));
    if (!grown) std::abort();  // out of memory: nothing sensible is left to draw with
    p.vertices = static_cast<Vertex*>(grown);
    p.capacity = static_cast<std::uint32_t>(capacity);
  }
  std::uint8_t blend = static_cast<std::uint8_t>(st.blend);
  // A new draw starts only when the blend or texture changed, so consecutive adds merge.
  if (p.draws.empty() || p.draws.back().blend != blend || p.draws.back().texture != st.texture) {
    p.draws.push_back({blend, st.texture, p.count, 0});
  }
  p.draws.back().count += static_cast<std::uint32_t>(n);
  p.touched = true;
  Vertex* out = p.vertices + p.count;
  p.count += static_cast<std::uint32_t>(n);
  return out;
}

// Once acquired, the command buffer is submitted or cancelled on every path; true means the frame
// was submitted.
bool endFrame(const char* screenshotPath) {
  if (!st.device) return false;
  SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(st.device);
  if (!cmd) {
    fail("no command buffer");
    return false;
  }
  SDL_GPUTexture* swap = nullptr;
  Uint32 w = 0, h = 0;
  if (!SDL_WaitAndAcquireGPUSwapchainTexture(cmd, st.window, &swap, &w, &h)) {
    fail("could not get the window to draw to");
    SDL_CancelGPUCommandBuffer(cmd);
    return false;
  }
  // A null texture, as when hidden or minimised, or a zero size still needs the buffer submitted.
  if (!swap || st.winW <= 0 || st.winH <= 0) {  // hidden or minimised
    SDL_SubmitGPUCommandBuffer(cmd);
    return false;
  }
  // Geometry is uploaded in its own copy pass before any render pass starts.
  if (!uploadGeometry(cmd, assignBases())) {
    fail("could not send the frame's geometry");
    SDL_SubmitGPUCommandBuffer(cmd);
    return false;
  }
  renderTargets(cmd);

  bool shot = screenshotPath != nullptr;
  // If the screenshot texture cannot be made, the frame is drawn straight to the swapchain.
  if (shot && !fitScreenTexture(st.shot, st.shotW, st.shotH, w, h,
                                SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                SDL_GPU_SAMPLECOUNT_1)) {
    fail("could not make room for a screenshot");
    shot = false;
  }
  if (!renderScreen(cmd, shot ? st.shot : swap, shot, w, h)) {
    fail("could not make the multisampled screen");
    SDL_SubmitGPUCommandBuffer(cmd);
    return false;
  }
  if (shot) return finishWithScreenshot(cmd, swap, screenshotPath, w, h);
  if (!SDL_SubmitGPUCommandBuffer(cmd)) {
    fail("could not show the frame");
    return false;
  }
  return true;
}

const Pass& screenPass() { return st.screen; }

// Null for a free or out-of-range id.
const Pass* targetPass(int id) { return validTarget(id) ? &st.targets[id].pass : nullptr; }

const Pass& currentPass() { return currentPassRef(); }

float density() { return st.density; }

// Zero without a device, as in recording mode.
int sampleCount() { return st.device ? st.samples : 0; }

}  // namespace gpu
