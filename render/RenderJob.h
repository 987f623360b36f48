#pragma once
// The records that every tool shares with the ray tracer: the job a caller
// fills and submits (the same type is the engine's job slot), and the nine
// values the engine writes for each pixel of a job's square image.

#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

#include "model/Triangle.h"

// Tangent of the half field of view: tan 1.125 degrees, as the bits
// 0x3CA0DEC7 (0.019637478f). Printed rounded it reads 0.0196375, whose own
// nearest float (0x3CA0DED3) is a different value and is not used.
inline constexpr float kViewTangent = std::bit_cast<float>(0x3CA0DEC7u);

// Which tool a job belongs to (RenderJob::kind).
enum RenderJobKind : int32_t {
  kRenderKindView = 0,             // the render view's image
  kRenderKindTiltPreview = 1,      // a tilt-performance preview step
  kRenderKindOptimizer = 2,        // the manual optimizer's preview, cells and tilt steps
  kRenderKindTiltExport = 3,       // a tilt-performance export frame
  kRenderKindGameFrame = 4,        // a game gem frame, id 0 to 63
  kRenderKindAnimationFrame = 5,   // a recorded-animation frame
};

// States of a job slot (RenderJob::state).
enum RenderJobState : int32_t {
  kJobFree = 0,
  kJobQueued = 1,
  kJobRunning = 2,
  kJobDone = 3,
};

// One pixel's result, nine floats in this order.
struct RenderPixel {
  float red = 0, green = 0, blue = 0;
  float alpha = 1;       // 1 on the stone, 0 where the eye ray missed it
  float iso = 0;         // share of the light that reached the environment; -1 off the stone
  float cos = 0;         // the same weighted by the leaving ray's z; -1 off the stone
  float window = 0;      // share that leaked out below; -1 off the stone
  float headShadow = 0;  // share that left inside the head-shadow cone; -1 off the stone
  float tableFlag = 0;   // 1 when the eye ray first hit a table facet
};
static_assert(sizeof(RenderPixel) == 9 * sizeof(float));

struct Rgb {
  float r = 0, g = 0, b = 0;
};

// A request (filled by a caller) or a job slot (owned by the engine). A new
// request is zeroed with colour density 1 and no triangles. The engine copies
// a request into a slot of its own, so the caller may reuse it at once; the
// engine-filled fields of a request are ignored.
struct RenderJob {
  RenderJob() = default;
  RenderJob(const RenderJob&) = delete;  // the slots own pixel buffers
  RenderJob& operator=(const RenderJob&) = delete;

  std::atomic<int32_t> state{kJobFree};  // engine: RenderJobState
  std::atomic<uint8_t> cancel{0};        // engine: asks a running job to stop
  float refractiveIndex = 0;             // the stone's index for an undispersed trace
  float dispersion = 0;                  // above 0: one trace per channel with the indices below
  float clarity = 0;                     // 0 to 1; 1 is a clear stone
  float colourDensity = 1;               // strength of absorption inside the stone
  int32_t bounces = 0;                   // greatest depth of a ray path
  Rgb stoneColour;                       // linear, 0 to 1
  Rgb backgroundColour;                  // pixels whose eye ray misses the stone
  Vec3f eye;                             // camera position, (0, 0, 65) in every tool
  Rgb headShadowColour;                  // light leaving inside the head-shadow cone
  Rgb windowColour;                      // light leaking out below
  float indexRed = 0;                    // per-channel indices when dispersion is above 0
  float indexGreen = 0;
  float indexBlue = 0;
  float headShadowCos = 0;               // cosine of the head-shadow half-angle; 0 or less: none
  float tiltX = 0;                       // caller's tags, returned unchanged
  float tiltY = 0;
  int32_t kind = 0;                      // RenderJobKind of the owning tool
  int32_t id = 0;                        // caller's number of the job (frame, cell)
  int32_t size = 0;                      // side S of the square image, at least 1
  float bound = 0;                       // squared radius about the origin holding the stone
  std::vector<Triangle> triangles;       // the stone in camera space
  RenderPixel* pixels = nullptr;         // engine: S x S, row-major from the top left
  int32_t allocatedSize = 0;             // engine: side the pixel buffer was made for
  float pixelStepX = 0;                  // engine: 1 / S
  float pixelStepY = 0;                  // engine: 1 / S
  float viewTangent = 0;                 // engine: kViewTangent
  uint64_t ticket = 0;                   // engine: the ticket of the request this slot holds
  uint8_t held = 0;                      // engine: handed out by GetFinishedJob, not yet released
};
