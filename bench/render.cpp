// One frame of a typical screen: 6 full-window pictures, 60 small rotated sprites and a particle
// effect, at 768 x 1024 and 1536 x 2048 on the offscreen context (Mesa llvmpipe).
//
//   Engine/Cpu      Engine::buildDrawList: walking the tree and batching
//   Engine/Gl       GlesRenderer::render of that list + glFinish
//   Engine/Frame    both
//   RawGl           a bare GL loop drawing the same quads with the same textures and draw calls
//   Pair_EngineRaw  Engine/Frame and RawGl in turns: the engine's overhead as a ratio, and the
//                   share of the frame its CPU part takes
// Screenshot/*: read-back and PNG writing of a 768 x 1024 frame.
//
//   Game/FRAME/steps   the game's own frames drawn by the renderer + glFinish: FRAME is the
//                      treatment room after the chart, or the busiest frame of the wash
//                      (fireworks over the finished spot and the star, bubbles on the sponge);
//                      in every turn each way is drawn: "today" (everything submitted,
//                      everything blended), "cull", "opaque", "hidden" and "lean" (all three).
//                      Each compares its framebuffer with today's and fails on any byte.
//   Game/FRAME/paired  today's drawing and the lean one alone, in turns
//
// Every "A against B" figure is measured in turns within one repetition, so a machine whose
// load changes over the run (other builds, other benchmarks) moves both alike; the summary at
// the end prints only those, each the median over the repetitions (--benchmark_repetitions=N)
// of a repetition's median (so do not pass --benchmark_*_aggregates_only, which hides the
// repetitions). Drawn as the target asks:
//   LP_NUM_THREADS=2 build/bench/kd_bench_render --benchmark_filter='Game|Pair'
//     --benchmark_repetitions=10     (one command line)

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/backends/png/PngCodec.h"
#include "engine/backends/png/PngWriter.h"
#include "engine/backends/pugixml/PugiXmlReader.h"
#include "engine/backends/random/Randoms.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "engine/backends/textures/ImageTexture.h"
#include "engine/base/DrawList.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hosts/GameEntry.h"
#include "hosts/player/HeadlessServices.h"
#include "hosts/shared/HostPaths.h"
#include "hosts/shared/HostServices.h"
#include "hosts/shared/SceneQueries.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// One context serves the whole program: the first call creates it and later calls resize it. The
// returned reference is therefore the same object each time, and asking for another size changes
// it for anyone still holding the earlier one. A machine that can't create a context ends the
// program, since none of the drawing benchmarks could run.
OffscreenContext& context(int w, int h) {
    static std::unique_ptr<OffscreenContext> ctx;
    if (!ctx) {
        std::string error;
        ctx = OffscreenContext::create(w, h, &error);
        if (!ctx) {
            std::fprintf(stderr, "bench: no offscreen context: %s\n", error.c_str());
            std::exit(1);
        }
    }
    ctx->makeCurrent();
    ctx->resize(w, h);
    return *ctx;
}

// The picture depends only on its arguments, so the content is the same from run to run. When
// translucent, the alpha is a checkerboard of 32-pixel squares that are either clear or solid:
// pixel (0, 0) gives 0 % 2, alpha 0, and pixel (40, 0) gives 1 % 2, alpha 255.
Image picture(int w, int h, uint32_t seed, bool translucent) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.pixel(x, y);
            // The sum may pass 255 and the cast keeps its low eight bits, so seed 9 adds 360,
            // which counts as 104. This gives pictures of different seeds different colours.
            p[0] = static_cast<uint8_t>(x * 255 / w + seed * 40);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = static_cast<uint8_t>((x ^ y) + seed * 13);
            p[3] = translucent ? static_cast<uint8_t>(((x / 32 + y / 32) % 2) ? 255 : 0) : 255;
        }
    }
    return image;
}

// The assets the particle effect reads: its definition and its picture.
const std::string& assetsFolder() {
    // The lambda runs once, on the first call, and writes both files before anyone can see the
    // path. The path ends in a slash, so callers append a file name directly. The process id in
    // the folder's name keeps two simultaneous runs apart.
    static std::string folder = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("kd-bench-render-" + std::to_string(getpid()));
        fs::create_directories(dir);
        Image dot = picture(32, 32, 1, false);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The centre of 32 pixels lies at 15.5, between the two middle ones. Alpha falls
                // linearly from there: pixel (15, 15) has d = 0.044 and alpha 243, while the
                // corner has d = 1.37, which max() holds at 0 so that the cast never sees a
                // negative number.
                const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
                dot.pixel(x, y)[3] = static_cast<uint8_t>(std::max(0.0f, 1 - d) * 255);
            }
        }
        writePng(dot, (dir / "spark.png").string(), false);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the folder's name is returned to a reader.
        std::ofstream(dir / "sparks.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>duration</key><real>-1</real>
<key>maxParticles</key><integer>200</integer>
<key>particleLifespan</key><real>1.5</real>
<key>particleLifespanVariance</key><real>0.5</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
<key>speed</key><real>150</real><key>speedVariance</key><real>50</real>
<key>gravityy</key><real>-100</real>
<key>startParticleSize</key><real>40</real><key>finishParticleSize</key><real>10</real>
<key>rotationEnd</key><real>360</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>
<key>startColorBlue</key><real>0.3</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorAlpha</key><real>0</real>
<key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>spark.png</string>
</dict></plist>)";
        std::atexit([] { fs::remove_all(assetsFolder()); });
        return dir.string() + "/";
    }();
    return folder;
}

// The benchmark's screen in a real engine, with its particle effect run to a steady state.
struct BenchScene {
    std::unique_ptr<Engine> engine;
    // Built once at the end of the constructor and then left alone, so the GL benchmarks draw
    // identical vertices in every iteration. Its batches hold plain pointers to textures.
    DrawList list;

    BenchScene(int w, int h) {
        setLogToStderr(false);
        Services s;
        s.paths.assets = assetsFolder();
        s.images = std::make_unique<PngCodec>();
        s.textures = std::make_unique<FileTextureCache>(s.paths.assets, s.images.get());
        s.random = std::make_unique<SeededRandom>(7);
        s.xml = std::make_unique<PugiXmlReader>();
        const Size window(static_cast<float>(w), static_cast<float>(h));
        engine = std::make_unique<Engine>(std::move(s), window);

        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        for (int i = 0; i < 6; ++i) {
            auto texture = std::make_shared<ImageTexture>("full" + std::to_string(i),
                                                          picture(728, 1024, i, i > 0));
            Sprite* full = Sprite::create(texture);
            full->setPosition(window.width / 2, window.height / 2);
            full->setScale(window.width / 728, window.height / 1024);
            layer->addChild(full, i);
        }
        auto small = std::make_shared<ImageTexture>("small", picture(64, 64, 9, true));
        for (int i = 0; i < 60; ++i) {
            Sprite* s = Sprite::create(small);
            s->setPosition(window.width * ((i % 6) + 0.5f) / 6,
                           window.height * ((i / 6) + 0.5f) / 10);
            s->setRotation(i * 13.0f);
            s->setScale(window.width / 768 * 1.5f);
            layer->addChild(s, 10);
        }
        ParticleSystem* sparks = ParticleSystem::create(*engine, "sparks.plist");
        if (!sparks) {
            std::fprintf(stderr, "bench: the particle effect does not load\n");
            std::exit(1);
        }
        sparks->setPosition(window.width / 2, window.height / 3);
        sparks->setScale(window.width / 768);
        layer->addChild(sparks, 20);
        engine->runScene(scene);
        for (int f = 0; f < 120; ++f)
            engine->frame();
        engine->buildDrawList(list);
    }
    ~BenchScene() {
        list.clear();
        engine.reset();
        setLogToStderr(true);
    }
};

void setCounters(benchmark::State& state, const RenderStats& stats) {
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
}

// Needs no GL context. The engine is not stepped between iterations, so the same tree is walked
// every time, and the list is kept outside the loop so that its storage can serve again.
void Engine_Cpu(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    DrawList list;
    for (auto _ : state) {
        scene.engine->buildDrawList(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.counters["batches"] = static_cast<double>(list.batches().size());
}

// The context is made current before the renderer exists and outlives it. One render before the
// loop takes the texture uploads out of the timing.
void Engine_Gl(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    OffscreenContext& ctx = context(w, h);
    BenchScene scene(w, h);
    GlesRenderer renderer;
    renderer.render(scene.list, ctx.size(), {0, 0, 0, 255});  // uploads the textures
    ctx.finish();
    for (auto _ : state) {
        renderer.render(scene.list, ctx.size(), {0, 0, 0, 255});
        // GL calls may return before the drawing is done. Without waiting here, the loop would
        // time the submission and leave the rasterizing to a later iteration.
        ctx.finish();
    }
    setCounters(state, renderer.stats());
}

void Engine_Frame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    OffscreenContext& ctx = context(w, h);
    BenchScene scene(w, h);
    GlesRenderer renderer;
    DrawList list;
    // The warm-up draws the scene's own list, while the loop draws a list built afresh. Both come
    // from the same tree and so name the same textures, which are already uploaded when timing
    // starts.
    renderer.render(scene.list, ctx.size(), {0, 0, 0, 255});
    ctx.finish();
    for (auto _ : state) {
        scene.engine->buildDrawList(list);
        renderer.render(list, ctx.size(), {0, 0, 0, 255});
        ctx.finish();
    }
    setCounters(state, renderer.stats());
}

// The same quads drawn by the shortest GL program that can: one program, the textures
// uploaded once, the vertices streamed, one draw per batch.
class RawGl {
  public:
    // Keeps a reference to the list and makes its indices and textures from it here, once. The
    // list must outlive this object and must not be rebuilt meanwhile with more quads or other
    // textures. A GL context must be current from here to the destructor.
    RawGl(const DrawList& list) : list_(list) {
        // Positions arrive in pixels and s is 2 / viewport, so p * s - 1 maps them to clip space:
        // on a window 768 wide, x = 0 gives -1, 384 gives 0 and 768 gives 1.
        const char* vs =
            "#version 100\nattribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec2 s;"
            "varying vec2 vt; varying vec4 vc;"
            "void main(){ vt=t; vc=c; gl_Position=vec4(p*s-1.0,0.0,1.0); }";
        const char* fs =
            "#version 100\nprecision mediump float; uniform sampler2D x; varying vec2 vt;"
            "varying vec4 vc; void main(){ gl_FragColor=texture2D(x,vt)*vc; }";
        program_ = glCreateProgram();
        for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &src, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            // An attached shader is only marked for deletion here. GL frees it when the program
            // goes, so the destructor has no shaders to delete.
            glDeleteShader(shader);
        }
        // Locations take effect at the next link, so they are set before glLinkProgram. They must
        // match the numbers draw() uses for its vertex pointers.
        glBindAttribLocation(program_, 0, "p");
        glBindAttribLocation(program_, 1, "t");
        glBindAttribLocation(program_, 2, "c");
        glLinkProgram(program_);
        scale_ = glGetUniformLocation(program_, "s");
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        std::vector<uint16_t> indices;
        // Each quad has four vertices in a row and becomes two triangles: quad 2 starts at vertex
        // 8 and gives 8, 9, 10, 10, 11, 8. Indices of 16 bits reach vertex 65535, so a list may
        // hold at most 16384 quads, far more than this scene has.
        for (uint16_t q = 0; q < list.quadCount(); ++q) {
            const uint16_t v = static_cast<uint16_t>(q * 4);
            indices.insert(indices.end(),
                           {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                            static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3), v});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                     indices.data(), GL_STATIC_DRAW);
        for (const DrawBatch& b : list.batches()) {
            // Several batches may share a texture, which is uploaded once. A null texture is a key
            // like any other and gets a single white pixel, which leaves the vertex colour
            // unchanged when the shader multiplies by it.
            if (textures_.count(b.texture)) continue;
            GLuint name = 0;
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            // A width of 728 is not a power of two. OpenGL ES 2.0 samples such a texture as black
            // unless it clamps at the edges and uses a filter without mipmaps, and the defaults do
            // neither, so these settings are needed for the picture to appear at all.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            const uint8_t white[4] = {255, 255, 255, 255};
            const Image* img = b.texture ? b.texture->pixels() : nullptr;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img ? img->width : 1, img ? img->height : 1, 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, img ? img->rgba.data() : white);
            textures_[b.texture] = name;
        }
    }
    // Deletes GL names, so the context they were made in must still be current.
    ~RawGl() {
        for (auto& [t, name] : textures_)
            glDeleteTextures(1, &name);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteProgram(program_);
    }
    void draw(Size viewport) {
        glViewport(0, 0, static_cast<GLsizei>(viewport.width),
                   static_cast<GLsizei>(viewport.height));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        // Set on every draw because it follows the viewport. The program must be in use first:
        // glUniform acts on the current program.
        glUniform2f(scale_, 2 / viewport.width, 2 / viewport.height);
        glEnable(GL_BLEND);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // The vertices are sent again on every draw although they don't change here, so that this
        // loop pays for the upload of a frame's geometry too.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list_.vertices().size() * sizeof(Vertex)),
                     list_.vertices().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // The three pointers spell out the layout of Vertex: two floats of position at byte 0, two
        // of texture coordinates at 8, and four colour bytes at 16, scaled from 0..255 to 0..1. A
        // change to Vertex must be repeated here.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(16));
        // Batches are drawn in list order, because blending depends on what is already underneath.
        for (const DrawBatch& b : list_.batches()) {
            glBindTexture(GL_TEXTURE_2D, textures_[b.texture]);
            if (b.blend == Blend::Additive) {
                // Additive colour is weighted by its alpha and added, leaving what is beneath at
                // full strength. Alpha has its own factors, the same in both branches, so that
                // coverage accumulates: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
            }
            // The last argument is a byte offset into the index buffer: six indices of two bytes
            // make 12 per quad, so a batch starting at quad 10 begins at byte 120.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstQuad) * 12));
            ++drawCalls;
        }
    }
    // Grows with every draw and is never reset here. The benchmark sets it to zero before each
    // frame so that its counter shows a single one.
    uint32_t drawCalls = 0;

  private:
    const DrawList& list_;
    GLuint program_ = 0, vbo_ = 0, ibo_ = 0;
    GLint scale_ = -1;
    std::map<Texture*, GLuint> textures_;
};

// The same scene, sizes and waiting as Engine_Frame, which is what makes the two times divisible.
// The first draw, with whatever the driver prepares on first use, stays outside the loop.
void Raw_Gl(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    OffscreenContext& ctx = context(w, h);
    BenchScene scene(w, h);
    RawGl raw(scene.list);
    raw.draw(ctx.size());
    ctx.finish();
    for (auto _ : state) {
        raw.drawCalls = 0;
        raw.draw(ctx.size());
        ctx.finish();
    }
    state.counters["drawCalls"] = raw.drawCalls;
    state.counters["quads"] = static_cast<double>(scene.list.quadCount());
}

double median(std::vector<double> values);
double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The engine's frame (the list built, drawn and finished) and the bare GL loop's in turns, the
// first of the two alternating: counter "ratio" is the median of the turns' engine / raw,
// "cpuShare" that of the list's building over the engine's frame. Reports the engine's frame.
void Pair_EngineRaw(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    OffscreenContext& ctx = context(w, h);
    BenchScene scene(w, h);
    GlesRenderer renderer;
    RawGl raw(scene.list);
    DrawList list;
    renderer.render(scene.list, ctx.size(), {0, 0, 0, 255});
    raw.draw(ctx.size());
    ctx.finish();
    std::vector<double> ratios, shares;
    for (auto _ : state) {
        double engineTime = 0, rawTime = 0, cpuTime = 0;
        const auto engineFrame = [&] {
            const auto start = std::chrono::steady_clock::now();
            scene.engine->buildDrawList(list);
            cpuTime = seconds(start);
            renderer.render(list, ctx.size(), {0, 0, 0, 255});
            ctx.finish();
            engineTime = seconds(start);
        };
        const auto rawFrame = [&] {
            const auto start = std::chrono::steady_clock::now();
            raw.draw(ctx.size());
            ctx.finish();
            rawTime = seconds(start);
        };
        if (ratios.size() % 2 == 0) {
            engineFrame();
            rawFrame();
        } else {
            rawFrame();
            engineFrame();
        }
        state.SetIterationTime(engineTime);
        ratios.push_back(engineTime / rawTime);
        shares.push_back(cpuTime / engineTime);
    }
    state.counters["ratio"] = median(ratios);
    state.counters["cpuShare"] = median(shares);
}

// The frame is drawn once and read back again and again, so the drawing is not part of what
// repeats.
void Screenshot_ReadPixels(benchmark::State& state) {
    OffscreenContext& ctx = context(768, 1024);
    BenchScene scene(768, 1024);
    GlesRenderer renderer;
    renderer.render(scene.list, ctx.size(), {0, 0, 0, 255});
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.readPixels().rgba.data());
}

// The screenshot writer (libspng, deflate level 1, "up" filter): the whole file written, and the
// encoding alone.
template <bool kToFile>
void Screenshot_Png(benchmark::State& state) {
    OffscreenContext& ctx = context(768, 1024);
    BenchScene scene(768, 1024);
    GlesRenderer renderer;
    renderer.render(scene.list, ctx.size(), {0, 0, 0, 255});
    const Image frame = renderer.readPixels();
    const std::string path = assetsFolder() + "shot.png";
    size_t bytes = 0;
    for (auto _ : state) {
        if (kToFile) {
            writePng(frame, path, true);
        } else {
            bytes = encodePng(frame, true).size();
            benchmark::DoNotOptimize(bytes);
        }
    }
    state.counters["bytes"] = static_cast<double>(kToFile ? fs::file_size(path) : bytes);
}

#define SIZES ->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(Engine_Cpu)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMicrosecond);
BENCHMARK(Engine_Gl) SIZES;
BENCHMARK(Engine_Frame) SIZES;
BENCHMARK(Raw_Gl) SIZES;
BENCHMARK(Pair_EngineRaw)
    ->Args({768, 1024})
    ->Args({1536, 2048})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(Screenshot_ReadPixels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(Screenshot_Png, true)
    ->Name("Screenshot_Png/level1")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(Screenshot_Png, false)
    ->Name("Screenshot_Png/encode_only")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// --- The game's own frames ----------------------------------------------------------------------

// The game played in-process as the headless player plays a script (seed 7: the fourth scenario),
// its draw lists kept at two moments. The engine stays alive: the lists point at its textures.
struct GameFrames {
    // Kept for as long as the engine, which runs on the services taken from it. The destructor
    // lets the engine go first.
    std::unique_ptr<player::HeadlessServices> services;
    std::unique_ptr<Engine> engine;
    std::string data;
    DrawList room;
    // Starts empty, with no quads, so the first frame of the wash that draws anything replaces it.
    DrawList busiest;

    GameFrames(int w, int h) {
        setLogToStderr(false);
        char folder[] = "/tmp/kd-bench-game-XXXXXX";
        if (!mkdtemp(folder)) std::exit(1);
        data = folder;
        hosts::HostConfig config;
        config.paths.assets = hosts::withSlash(hosts::defaultAssetsFolder());
        config.paths.writable = data + "/";
        services = player::HeadlessServices::create(config, 7);
        if (!services) {
            std::fprintf(stderr, "bench: no headless services\n");
            std::exit(1);
        }
        engine = std::make_unique<Engine>(services->take(),
                                          Size(static_cast<float>(w), static_cast<float>(h)));
        game::onLibraryLoaded();
        game::nativeInit(*engine, w, h);
        wait(2);
        tap("playItem");
        wait(1.5);
        tap("playItem");
        wait(2);
        tap("continueButton");
        wait(1);
        engine->buildDrawList(room);

        // The wash: the sponge rubbed over each spot until it is clean (256 rubs), each with
        // its fireworks, then the completion's star and fireworks; of all its frames the one
        // with the most quads is kept.
        const Vec2 spots[] = {centre("foamDirt1"), centre("foamDirt3"), centre("foamDirt4")};
        engine->touch(engine::Touch(0, engine::TouchPhase::Began, centre("foamButton")));
        engine->frame();
        DrawList list;
        auto keepBusiest = [&] {
            engine->buildDrawList(list);
            if (list.quadCount() > busiest.quadCount()) std::swap(list, busiest);
        };
        for (const Vec2& spot : spots) {
            for (int i = 0; i < 262; ++i) {
                engine->touch(engine::Touch(0, engine::TouchPhase::Moved,
                                            {spot.x + static_cast<float>(i % 2), spot.y}));
                engine->frame();
                keepBusiest();
            }
        }
        for (int i = 0; i < 60; ++i) {
            engine->frame();
            keepBusiest();
        }
    }
    ~GameFrames() {
        room.clear();
        busiest.clear();
        engine.reset();
        services.reset();
        fs::remove_all(data);
    }
    void wait(double seconds) {
        for (int f = static_cast<int>(seconds * 60 + 0.5); f > 0; --f)
            engine->frame();
    }
    Vec2 centre(const char* name) {
        auto at = hosts::findNodeCentre(engine->runningScene(), name);
        if (!at) {
            std::fprintf(stderr, "bench: no node '%s' in the game\n", name);
            std::exit(1);
        }
        return *at;
    }
    void tap(const char* name) {
        const Vec2 at = centre(name);
        engine->touch(engine::Touch(0, engine::TouchPhase::Began, at));
        engine->frame();
        engine->touch(engine::Touch(0, engine::TouchPhase::Ended, at));
        engine->frame();
    }
};

// Made on first use, ended by main before the program's statics: the game's own statics, made
// while it played, are gone by the time this map's would be.
std::map<std::pair<int, int>, std::unique_ptr<GameFrames>> gGameFrames;

// The game is played once per size, and every way and repetition at that size then draws the same
// lists. The lookup inserts an empty pointer for a new size, which is filled at once.
GameFrames& gameFrames(int w, int h) {
    auto& frames = gGameFrames[{w, h}];
    if (!frames) frames = std::make_unique<GameFrames>(w, h);
    return *frames;
}

struct Way {
    // Forms part of the benchmark's name, from which the summary finds its times again.
    const char* name;
    RenderOptions options;
};
// The order is relied upon: the first entry is the reference that the others are compared with,
// and the last is the one GamePaired takes as lean. Put a new way between them.
const Way kWays[] = {{"today", {false, false, false}},
                     {"cull", {true, false, false}},
                     {"opaque", {false, true, false}},
                     {"hidden", {false, false, true}},
                     {"lean", {true, true, true}}};

// Set by either kind of game benchmark. It outlasts the run, so the summary can report it and main
// can turn it into the exit code.
bool gPixelsDiffer = false;

// A new renderer for every call, so that no options or state from one way of drawing reach the
// picture of another.
Image drawOnce(OffscreenContext& ctx, const DrawList& list, RenderOptions options) {
    GlesRenderer renderer;
    renderer.setOptions(options);
    renderer.render(list, ctx.size(), {0, 0, 0, 255});
    return renderer.readPixels();
}

// Today's drawing and each way of leaving work out, all five drawn in every turn (the first of
// them moving on by one each turn), each timed on its own: counter "ratio_WAY" is the median of
// the turns' WAY / today. Each way's framebuffer is compared with today's first, and any byte
// that differs fails the benchmark. Reports the lean frame's time.
void GameSteps(benchmark::State& state, int frame, int w, int h) {
    OffscreenContext& ctx = context(w, h);
    GameFrames& frames = gameFrames(w, h);
    const DrawList& list = frame == 0 ? frames.room : frames.busiest;
    const Image today = drawOnce(ctx, list, kWays[0].options);
    for (const Way& way : kWays) {
        const Image mine = drawOnce(ctx, list, way.options);
        if (today.rgba != mine.rgba) {
            gPixelsDiffer = true;
            state.SkipWithError(
                (std::string("pixels differ from today's drawing: ") + way.name).c_str());
            return;
        }
    }
    constexpr size_t kCount = std::size(kWays);
    std::vector<std::unique_ptr<GlesRenderer>> renderers;
    for (const Way& way : kWays) {
        renderers.push_back(std::make_unique<GlesRenderer>());
        renderers.back()->setOptions(way.options);
        renderers.back()->render(list, ctx.size(), {0, 0, 0, 255});  // uploads the textures
        ctx.finish();
    }
    std::vector<std::vector<double>> ratios(kCount);
    std::vector<double> todays;
    size_t turn = 0;
    for (auto _ : state) {
        double times[kCount] = {};
        for (size_t k = 0; k < kCount; ++k) {
            const size_t way = (turn + k) % kCount;
            const auto start = std::chrono::steady_clock::now();
            renderers[way]->render(list, ctx.size(), {0, 0, 0, 255});
            ctx.finish();
            times[way] = seconds(start);
        }
        ++turn;
        state.SetIterationTime(times[kCount - 1]);
        todays.push_back(times[0]);
        for (size_t way = 1; way < kCount; ++way)
            ratios[way].push_back(times[way] / times[0]);
    }
    for (size_t way = 1; way < kCount; ++way)
        state.counters[std::string("ratio_") + kWays[way].name] = median(ratios[way]);
    state.counters["todayMs"] = median(todays) * 1000;
    const RenderStats& stats = renderers[kCount - 1]->stats();
    state.counters["batches"] = stats.batches;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.counters["culled"] = stats.culledQuads;
    state.counters["opaque"] = stats.opaqueQuads;
}

// Indexed by the frame number passed to Game and GamePaired: 0 picks the room list and 1 the
// busiest.
const char* const kFrameNames[] = {"room", "busiest"};
const std::pair<int, int> kGameSizes[] = {{1536, 2048}, {768, 1024}};

// Writes 768 and 1024 as "768x1024". Registration and summary both build names with it, so they
// cannot drift apart.
std::string sizeName(std::pair<int, int> size) {
    return std::to_string(size.first) + "x" + std::to_string(size.second);
}

// Today's drawing and the lean one in turns, each frame timed on its own: the ratio of each
// turn's pair is taken at once, so a machine whose load changes over the run (other builds,
// other benchmarks) moves both alike. Reports the lean frame's time; counter "ratio" is the
// median of the turns' lean / today.
void GamePaired(benchmark::State& state, int frame, int w, int h) {
    OffscreenContext& ctx = context(w, h);
    GameFrames& frames = gameFrames(w, h);
    const DrawList& list = frame == 0 ? frames.room : frames.busiest;
    const Way& today = kWays[0];
    const Way& lean = kWays[std::size(kWays) - 1];
    if (drawOnce(ctx, list, today.options).rgba != drawOnce(ctx, list, lean.options).rgba) {
        gPixelsDiffer = true;
        state.SkipWithError("pixels differ from today's drawing");
        return;
    }
    // Two renderers live side by side, each with its own options. Both draw once before the loop,
    // so neither turn pays for first-time work.
    GlesRenderer before, after;
    before.setOptions(today.options);
    after.setOptions(lean.options);
    for (GlesRenderer* r : {&before, &after}) {
        r->render(list, ctx.size(), {0, 0, 0, 255});
        ctx.finish();
    }
    // Includes the wait for GL to finish, so the time covers the rasterizing as well as the
    // submission.
    auto timed = [&](GlesRenderer& r) {
        const auto start = std::chrono::steady_clock::now();
        r.render(list, ctx.size(), {0, 0, 0, 255});
        ctx.finish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> ratios;
    for (auto _ : state) {
        const double t0 = timed(before);
        const double t1 = timed(after);
        // The benchmark is registered with manual time, so this value is what the library reports
        // and uses to choose the number of iterations. Today's half of the turn is left out of it.
        state.SetIterationTime(t1);
        // With today at 8 ms and lean at 6 ms this adds 0.75; below 1 the lean drawing is faster.
        ratios.push_back(t1 / t0);
    }
    state.counters["ratio"] = median(ratios);
}

// Per size and frame: every way of leaving work out against today's drawing in turns, then
// today's and the lean drawing alone in turns.
void registerGameBenchmarks() {
    for (const auto& size : kGameSizes) {
        for (int frame = 0; frame < 2; ++frame) {
            const std::string base = std::string("Game/") + kFrameNames[frame] + "/";
            benchmark::RegisterBenchmark((base + "steps/" + sizeName(size)).c_str(),
                                         [frame, size](benchmark::State& state) {
                                             GameSteps(state, frame, size.first, size.second);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
            benchmark::RegisterBenchmark((base + "paired/" + sizeName(size)).c_str(),
                                         [frame, size](benchmark::State& state) {
                                             GamePaired(state, frame, size.first, size.second);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
    }
}

// Takes its own copy because it sorts. An even count averages the middle two, so 1, 2, 4, 10 gives
// 3, and an empty list gives 0 instead of reading past the end.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prints the figures after the table, each the median over the repetitions of a repetition's
// median of its turns (a single repetition's figure says little on a shared machine). Only
// figures measured in turns are printed.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            auto& counters = counters_[run.run_name.function_name + "/" + run.run_name.args];
            for (const auto& [name, counter] : run.counters)
                counters[name].push_back(counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void summary() const {
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf(
            "\nEach figure is the median over the repetitions of one repetition's median of its "
            "turns (LP_NUM_THREADS=%s).\n",
            threads ? threads : "unset");
        for (const char* size : {"768/1024", "1536/2048"}) {
            const std::string name = std::string("Pair_EngineRaw/") + size;
            if (const std::vector<double>* ratio = find(name, "ratio")) {
                std::printf(
                    "%s: engine frame / raw GL = %.3f (%zu repetitions), engine CPU share of the "
                    "frame %.2f %%\n",
                    size, median(*ratio), ratio->size(), 100 * median(*find(name, "cpuShare")));
            }
        }
        for (const auto& size : kGameSizes) {
            for (const char* frame : kFrameNames) {
                const std::string base = std::string("Game/") + frame + "/";
                const std::string steps = base + "steps/" + sizeName(size) + "/";
                if (const std::vector<double>* today = find(steps, "todayMs")) {
                    std::printf("%s %s, in turns: today %.2f ms", frame, sizeName(size).c_str(),
                                median(*today));
                    for (const Way& way : kWays) {
                        if (const std::vector<double>* r =
                                find(steps, std::string("ratio_") + way.name))
                            std::printf(", %s %.3f x", way.name, median(*r));
                    }
                    std::printf(" (%zu repetitions)\n", today->size());
                }
                const std::string paired = base + "paired/" + sizeName(size) + "/";
                if (const std::vector<double>* turns = find(paired, "ratio")) {
                    std::printf("%s %s, lean alone against today: %.3f x (%zu repetitions)\n",
                                frame, sizeName(size).c_str(), median(*turns), turns->size());
                }
            }
        }
        if (gPixelsDiffer) std::printf("FAILED: a way of drawing changed the pixels\n");
    }

  private:
    const std::vector<double>* find(const std::string& benchmark,
                                    const std::string& counter) const {
        for (const auto& [name, counters] : counters_) {
            // The registered name, with or without the arguments Google Benchmark appends.
            if (name.rfind(benchmark, 0) != 0) continue;
            if (auto found = counters.find(counter); found != counters.end()) return &found->second;
        }
        return nullptr;
    }
    std::map<std::string, std::map<std::string, std::vector<double>>> counters_;
};

}  // namespace

int main(int argc, char** argv) {
    // Asks Mesa for software rendering before any context is created. The final 0 leaves a value
    // already set in the environment as it is.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Must come before the run, which selects by filter among the benchmarks registered so far.
    registerGameBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    // The summary needs only numbers, so the played games can go here, while everything they use
    // still exists.
    gGameFrames.clear();
    benchmark::Shutdown();
    // A difference in pixels fails the whole program, so a script running it notices without
    // reading the output.
    return gPixelsDiffer ? 1 : 0;
}
