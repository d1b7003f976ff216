/*
 * Checks the drawable nodes (sprites, menu items, labels, progress bars, particle systems) and the
 * texture cache by building small scenes on a test host and looking at what comes out. A typical
 * test takes a running layer from runLayer(), creates nodes with ctx(), adds them to the layer and
 * calls draw(), then reads batches and vertices from the returned list. Vertices come four to a
 * quad, so v[0] and v[2] are opposite corners of the first quad. Tests that need special files
 * write them with writeAsset() before creating the node that reads them.
 */
#include <cmath>

#include "engine/backends/textures/FileTextureCache.h"
#include "engine/base/DrawList.h"
#include "tests/engine/scene/SceneTest.h"

namespace scenetest {
namespace {

using engine::Json;

class DrawableTest : public SceneTest {
  protected:
    // Builds a new list from the scene as it stands, without running a frame. A setter called just
    // before draw() is therefore visible in the result, and no timer or particle moves in between.
    engine::DrawList draw() {
        engine::DrawList list;
        host().engine().buildDrawList(list);
        return list;
    }
};

TEST_F(DrawableTest, SpriteSizeComesFromThePictureAndSwapsKeepIt) {
    engine::Layer* layer = runLayer();
    auto* s = engine::Sprite::create(ctx(), "box100x50.png");  // relative to the assets folder
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), (engine::Size{100, 50}));
    EXPECT_EQ(s->anchor(), (Vec2{0.5f, 0.5f}));
    // Setting the rectangle also sets the content size, here from 100x50 down to 50x50. The swap
    // that follows is tested against these values, which match neither picture's full size.
    s->setTextureRect({0, 0, 50, 50});
    s->setTexture("big200x80.png");  // a swap keeps size and rectangle
    EXPECT_EQ(s->contentSize(), (engine::Size{50, 50}));
    EXPECT_EQ(s->textureRect(), (engine::Rect{0, 0, 50, 50}));
    EXPECT_EQ(s->imageName(), "big200x80.png");
    EXPECT_EQ(s->texture()->width(), 200);
    s->setTexture("missing.png");  // logged, picture unchanged
    EXPECT_EQ(s->imageName(), "big200x80.png");
    // Unlike setTexture, this call takes the size from the new picture, so the 50x50 set above
    // gives way to 8x8.
    s->setTextureAndSize(host().engine().textures()->load("dot8.png"));
    EXPECT_EQ(s->contentSize(), (engine::Size{8, 8}));
    // Each file is loaded once.
    EXPECT_EQ(host().engine().textures()->load("dot8.png").get(), s->texture().get());

    EXPECT_EQ(engine::Sprite::create(ctx(), "missing.png"), nullptr);
    EXPECT_TRUE(host().logged("missing.png"));
    // This file exists but holds no picture, so creation must fail with a different log line from
    // the one for an absent file.
    writeAsset("notapicture.png", "hello");
    EXPECT_EQ(engine::Sprite::create(ctx(), "notapicture.png"), nullptr);
    EXPECT_TRUE(host().logged("not a readable picture"));
    layer->addChild(s);
}

TEST_F(DrawableTest, SpriteDrawsOneQuadWithItsRectColourAndOpacity) {
    engine::Layer* layer = runLayer();
    auto* s = engine::Sprite::create(ctx(), "big200x80.png");
    // The rectangle is 100x40, which scale 2 makes 200x80. Centred on (300, 400) it covers x 200
    // to 400 and y 360 to 440. In the 200x80 picture it spans 50 to 150 across and 20 to 60 down,
    // giving 0.25 to 0.75 both ways.
    s->setTextureRect({50, 20, 100, 40});
    s->setPosition(300, 400);
    s->setScale(2);
    s->setOpacity(100);
    s->setColor({10, 20, 30});
    layer->addChild(s);
    auto* twin = engine::Sprite::create(ctx(), "big200x80.png");  // same texture: same batch
    layer->addChild(twin);
    engine::DrawList list = draw();
    ASSERT_EQ(list.batches().size(), 1u);
    // Both sprites share one texture, so their two quads must be merged into a single batch. The
    // twin is added second, which leaves the first four vertices to the sprite under test.
    EXPECT_EQ(list.batches()[0].quadCount, 2u);
    const auto& v = list.vertices();
    // Bottom-left, bottom-right, top-right, top-left in window points.
    EXPECT_FLOAT_EQ(v[0].x, 200);
    EXPECT_FLOAT_EQ(v[0].y, 360);
    EXPECT_FLOAT_EQ(v[2].x, 400);
    EXPECT_FLOAT_EQ(v[2].y, 440);
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.75f);  // v = 0 is the picture's top row
    EXPECT_FLOAT_EQ(v[2].u, 0.75f);
    EXPECT_FLOAT_EQ(v[2].v, 0.25f);
    EXPECT_EQ(v[0].r, 10);
    EXPECT_EQ(v[0].b, 30);
    EXPECT_EQ(v[0].a, 100);
}

// Opacity is a node's own: a faded parent does not fade its children, whatever their order.
TEST_F(DrawableTest, OpacityIsNotInheritedByChildren) {
    engine::Layer* layer = runLayer();
    layer->setOpacity(10);
    // Opacity 0 is included because a fully transparent parent must neither hide its children nor
    // drop its own quad: three alphas are expected in both passes.
    for (uint8_t parentOpacity : {uint8_t(0), uint8_t(60)}) {
        layer->removeAllChildren();
        auto* parent = engine::Sprite::create(ctx(), "big200x80.png");
        parent->setOpacity(parentOpacity);
        layer->addChild(parent);
        auto* above = engine::Sprite::create(ctx(), "box100x50.png");
        auto* below = engine::Sprite::create(ctx(), "box100x50b.png");
        below->setOpacity(200);
        parent->addChild(above, 1);
        parent->addChild(below, -1);
        engine::DrawList list = draw();
        std::vector<uint8_t> alphas;
        // All four corners of a quad belong to one node, so the first vertex of each quad is
        // enough. The layer, with its opacity of 10, adds no quad of its own and must not show up
        // in any alpha.
        for (size_t i = 0; i < list.vertices().size(); i += 4)
            alphas.push_back(list.vertices()[i].a);
        // In drawing order: below (z < 0), the parent, above.
        const std::vector<uint8_t> expected{200, parentOpacity, 255};
        EXPECT_EQ(alphas, expected) << "parent opacity " << int(parentOpacity);
    }
}

TEST_F(DrawableTest, MenuItemsFromFilesAndDump) {
    engine::Layer* layer = runLayer();
    layer->setName("HelloWorld");
    auto* item =
        engine::MenuItem::create(ctx(), "button80x40.png", "button80x40-hover.png", nullptr);
    ASSERT_NE(item, nullptr);
    // Creation also fails when the normal picture is the one that cannot be loaded, even though
    // the selected picture exists.
    EXPECT_EQ(engine::MenuItem::create(ctx(), "missing.png", "button80x40.png", nullptr), nullptr);
    item->setName("playItem");
    item->setPosition(100, 50);
    item->setTag(3);
    auto* menu = engine::Menu::create({item});
    menu->setPosition(10, 20);
    layer->addChild(menu, 5);

    // Kept in a local because l, m and it below are references into this tree and would dangle if
    // it were a temporary.
    Json tree = host().dump();
    ASSERT_TRUE(tree.is_object());
    const Json& l = tree["children"].at(0);
    EXPECT_EQ(l["name"].get<std::string>(), "HelloWorld");
    const Json& m = l["children"].at(0);
    EXPECT_EQ(m["type"].get<std::string>(), "Menu");
    EXPECT_EQ(m["z"].get<double>(), 5);
    const Json& it = m["children"].at(0);
    // The keys are compared as an ordered list, so adding, removing or moving a field in the dump
    // fails here. The order is that of writing, not alphabetical.
    std::vector<std::string> keys;
    for (auto& [k, v] : it.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "type", "image", "x", "y", "wx", "wy", "sx",
                                              "sy", "rot", "visible", "opacity", "z", "tag", "w",
                                              "h", "children"}));
    EXPECT_EQ(it["image"].get<std::string>(), "button80x40.png");
    EXPECT_EQ(it["x"].get<double>(), 100);
    // World position adds the menu's offset to the item's own: 10 + 100 = 110 across and 20 + 50 =
    // 70 up.
    EXPECT_EQ(it["wx"].get<double>(), 110);
    EXPECT_EQ(it["wy"].get<double>(), 70);
    EXPECT_EQ(it["tag"].get<double>(), 3);
    EXPECT_EQ(it["w"].get<double>(), 80);
    // The item's first child is its normal image, which is why the same file name appears at both
    // levels.
    EXPECT_EQ(it["children"].at(0)["image"].get<std::string>(), "button80x40.png");
    EXPECT_TRUE(m["image"].is_null());

    // The item's images fade with it.
    item->setOpacity(40);
    EXPECT_EQ(item->normalImage()->opacity(), 40);
    EXPECT_EQ(item->selectedImage()->opacity(), 40);
}

// Stands in for a real text rasteriser with sizes that can be worked out by hand: 10 points per
// character by 20 high, unless the style gives a box, whose positive sides win. "abc" without a
// box becomes 30x20. The renders counter lets a test prove that no needless rendering took place.
class FakeText : public engine::TextRasterizer {
  public:
    int renders = 0;
    std::optional<engine::Image> render(const std::string& text,
                                        const engine::TextStyle& style) override {
        ++renders;
        engine::Image img;
        img.width = style.boxWidth > 0 ? static_cast<int>(style.boxWidth)
                                       : static_cast<int>(text.size()) * 10;
        img.height = style.boxHeight > 0 ? static_cast<int>(style.boxHeight) : 20;
        // Four bytes per pixel, all 255, so the picture is opaque white. The cast comes first so
        // that the whole product is computed in size_t rather than int.
        img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 255);
        return img;
    }
};

// This fixture installs no rasteriser, yet labels must still have a size for layout. The boxed
// label takes its box exactly, while for the free line only a size above zero is required, since
// the estimate is not fixed here.
TEST_F(DrawableTest, LabelsSizeWithoutARasteriserAndRenderWithOne) {
    engine::Layer* layer = runLayer();
    auto* boxed =
        engine::Label::create(ctx(), "Doctor", "bold", 25, {200, 60}, engine::TextAlign::Left);
    auto* line = engine::Label::create(ctx(), "abcd", "", 10);
    layer->addChild(boxed);
    layer->addChild(line);
    EXPECT_EQ(boxed->contentSize(), (engine::Size{200, 60}));
    EXPECT_GT(line->contentSize().width, 0);
    EXPECT_GT(line->contentSize().height, 0);
    EXPECT_EQ(draw().quadCount(), 0u);  // no pixels without a rasteriser
    Json d;
    boxed->dump(d);
    EXPECT_EQ(d["text"].get<std::string>(), "Doctor");
    EXPECT_EQ(d["type"].get<std::string>(), "Label");
}

// Runs the label tests with FakeText installed. The host options take ownership of the rasteriser,
// and the fixture keeps a plain pointer just to read its counter.
class LabelTextTest : public DrawableTest {
  protected:
    void configure(testhost::Options& o) override {
        auto raster = std::make_unique<FakeText>();
        // Must be read before the move below, which leaves raster null.
        text = raster.get();
        o.text = std::move(raster);
    }
    FakeText* text = nullptr;
};

TEST_F(LabelTextTest, TheTextureIsTheRenderedTextAndChangesWithIt) {
    engine::Layer* layer = runLayer();
    auto* label = engine::Label::create(ctx(), "abc", "Arial", 20);
    label->setColor({1, 0, 0});
    layer->addChild(label);
    EXPECT_EQ(label->contentSize(), (engine::Size{30, 20}));
    ASSERT_NE(label->texture(), nullptr);
    const auto* tex = label->texture().get();
    // Saved as a number, because the texture object is updated in place and would show only the
    // new generation afterwards.
    const uint32_t gen = tex->generation();
    label->setText("abcdef");
    EXPECT_EQ(label->contentSize(), (engine::Size{60, 20}));
    EXPECT_EQ(label->texture().get(), tex);  // re-rendered in place: the renderer re-uploads
    EXPECT_NE(label->texture()->generation(), gen);
    label->setText("abcdef");  // same text: no work
    // One render for "abc" and one for "abcdef". Neither setColor nor the repeated text caused
    // another: the colour travels in the vertices, as the r and g checks below show.
    EXPECT_EQ(text->renders, 2);
    engine::DrawList list = draw();
    ASSERT_EQ(list.quadCount(), 1u);
    EXPECT_EQ(list.vertices()[0].r, 1);
    EXPECT_EQ(list.vertices()[0].g, 0);
}

TEST_F(DrawableTest, ProgressTimerClampsAndDrawsThePartOfItsBar) {
    engine::Layer* layer = runLayer();
    auto* bar = engine::ProgressTimer::create(engine::Sprite::create(ctx(), "big200x80.png"));
    ASSERT_NE(bar, nullptr);
    // Values are limited to 0 to 100, and NaN must become 0. NaN needs its own case because every
    // ordered comparison with it is false, so a clamp made of plain comparisons can let it
    // through.
    const std::vector<std::pair<float, float>> clamps = {
        {-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {150, 100}, {std::nanf(""), 0}};
    for (auto [in, out] : clamps) {
        bar->setPercentage(in);
        EXPECT_EQ(bar->percentage(), out) << in;
    }
    // The bar changes along x only and keeps its full height. At 25 percent of 200 points it
    // covers x 0 to 50, with u running from 0 to 0.25.
    bar->setBarChangeRate({1, 0});
    bar->setMidpoint({0, 0});   // fills left to right
    bar->setPosition(100, 40);  // covers 0..200 x 0..80
    layer->addChild(bar);
    bar->setPercentage(25);
    engine::DrawList list = draw();
    ASSERT_EQ(list.quadCount(), 1u);
    const auto& v = list.vertices();
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[1].x, 50);
    EXPECT_FLOAT_EQ(v[2].y, 80);
    EXPECT_FLOAT_EQ(v[1].u, 0.25f);
    EXPECT_FLOAT_EQ(v[2].v, 0);
    // With the midpoint on the right the same 25 percent covers x 150 to 200, so the left edge has
    // u = 150 / 200 = 0.75. No new setPercentage is needed for the change to be drawn.
    bar->setMidpoint({1, 0});  // from the right
    list = draw();
    EXPECT_FLOAT_EQ(list.vertices()[0].x, 150);
    EXPECT_FLOAT_EQ(list.vertices()[0].u, 0.75f);
    // An empty bar must give no quad at all, not one of zero width.
    bar->setPercentage(0);
    EXPECT_EQ(draw().quadCount(), 0u);
    Json d;
    bar->dump(d);
    EXPECT_EQ(d["image"].get<std::string>(), "big200x80.png");
}

// Template for a complete emitter file, in which DURATION must be replaced by plist() before use.
// Tests rely on its numbers: no particle lives longer than 0.5 + 0.1 = 0.6 seconds, and the blend
// pair 770 and 1 is read as additive.
const char* const kEmitterWithDuration = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>duration</key><real>DURATION</real>
  <key>maxParticles</key><integer>50</integer>
  <key>particleLifespan</key><real>0.5</real>
  <key>particleLifespanVariance</key><real>0.1</real>
  <key>angle</key><real>90</real><key>angleVariance</key><real>30</real>
  <key>speed</key><real>100</real><key>speedVariance</key><real>10</real>
  <key>gravityx</key><real>0</real><key>gravityy</key><real>-50</real>
  <key>sourcePositionVariancex</key><real>5</real><key>sourcePositionVariancey</key><real>2</real>
  <key>startParticleSize</key><real>16</real><key>finishParticleSize</key><real>4</real>
  <key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>1</integer>
  <key>emitterType</key><integer>0</integer>
  <key>textureFileName</key><string>dot8.png</string>
</dict></plist>)";

// Takes the duration as text so that a test can also insert something that is not a number. The
// search is case-sensitive and passes over the lower-case key. Were the placeholder gone from the
// template, find would return npos and replace would throw.
std::string plist(const std::string& duration) {
    std::string s = kEmitterWithDuration;
    s.replace(s.find("DURATION"), 8, duration);
    return s;
}

TEST_F(DrawableTest, ParticlesParseSimulateAndStop) {
    writeAsset("burst.plist", plist("0.2"));
    writeAsset("endless.plist", plist("-1"));
    engine::Layer* layer = runLayer();
    auto* burst = engine::ParticleSystem::create(ctx(), "burst.plist");
    auto* endless = engine::ParticleSystem::create(ctx(), "endless.plist");
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(endless, nullptr);
    const engine::EmitterConfig& c = burst->config();
    EXPECT_EQ(c.maxParticles, 50);
    EXPECT_FLOAT_EQ(c.gravity.y, -50);
    EXPECT_FLOAT_EQ(c.finishSize, 4);
    EXPECT_TRUE(c.additive);
    EXPECT_EQ(c.textureFile, "dot8.png");
    burst->setPosition(100, 100);
    layer->addChild(burst);
    layer->addChild(endless);

    host().advance(0.1);
    EXPECT_GT(burst->particleCount(), 0u);
    EXPECT_TRUE(burst->isActive());
    for (const auto& p : burst->particles()) {
        // The fastest particle covers at most 0.1 * (100 + 10) = 11 points, and the source may lie
        // 5 points to the side, hence a limit of 16.
        EXPECT_NEAR(p.pos.x, 100, 5 + 0.1 * 110);  // emitted around the emitter, moving up
        // Emission starts at most 2 points below the emitter and heads upwards at 60 to 120
        // degrees, so 97 leaves a little room below the lowest start at 98.
        EXPECT_GT(p.pos.y, 97);
    }
    engine::DrawList list = draw();
    ASSERT_FALSE(list.batches().empty());
    EXPECT_EQ(list.batches()[0].blend, engine::Blend::Additive);
    // Each live particle is one quad, so the list must hold exactly as many quads as both systems
    // have particles.
    EXPECT_EQ(list.quadCount(), burst->particleCount() + endless->particleCount());

    // Brings the total to 0.25 seconds, past the 0.2 in the file. Emission has ended, though
    // particles already out may live on until the next advance.
    host().advance(0.15);
    EXPECT_FALSE(burst->isActive());
    host().advance(0.7);  // longer than any particle lives
    EXPECT_EQ(burst->particleCount(), 0u);
    host().advance(10);
    EXPECT_TRUE(endless->isActive());  // -1 is endless
    EXPECT_GT(endless->particleCount(), 30u);
    EXPECT_LE(endless->particleCount(), 50u);

    // Endless by request, as the game does for a foam effect.
    burst->setDuration(-1);
    // The burst has run out by now, so the new duration is set first and the reset then restarts
    // it. Five seconds is far beyond the 0.2 from the file, so being active afterwards shows that
    // -1 took effect.
    burst->resetSystem();
    host().advance(5);
    EXPECT_TRUE(burst->isActive());
}

TEST_F(DrawableTest, BadParticleFilesFailWithALogLine) {
    // One broken input and the words its log line must contain. The field what only names the case
    // in a failure message.
    struct Case {
        const char* what;
        std::string text;  // empty: the file does not exist
        const char* logPart;
    };
    // Starts from an otherwise valid file so that the texture name is the only thing wrong. The 8
    // is the length of "dot8.png".
    std::string noTexture = plist("1");
    noTexture.replace(noTexture.find("dot8.png"), 8, "nothere.png");
    std::string badNumber = plist("soon");
    const std::vector<Case> cases = {
        {"missing file", "", "cannot read"},
        {"malformed XML", "<plist><dict><key>duration</key><real>1</real>", "malformed XML"},
        {"not XML at all", "\x89PNG garbage", "malformed XML"},
        {"no dict", "<plist><array/></plist>", "no <plist><dict>"},
        {"missing texture", noTexture, "nothere.png"},
        {"no texture key", "<plist><dict><key>duration</key><real>1</real></dict></plist>",
         "no textureFileName"},
        {"not a number", badNumber, "not a number"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, bad0.plist, bad1.plist and so on, ties the file name check to
        // the case at hand. It also ensures that the first case, which writes nothing, really has
        // no file.
        const std::string file = "bad" + std::to_string(n++) + ".plist";
        if (!c.text.empty()) writeAsset(file, c.text);
        host().clearTrace();
        EXPECT_EQ(engine::ParticleSystem::create(ctx(), file), nullptr);
        EXPECT_TRUE(host().logged(c.logPart)) << (host().logs().empty() ? "" : host().logs()[0]);
        EXPECT_TRUE(host().logged(file));
    }
    host().frame();  // the failed objects are released cleanly
}

TEST_F(DrawableTest, TextureCacheReadsSizesFromHeadersAndDecodesLazily) {
    auto& cache = *host().engine().textures();
    auto tex = cache.load("big200x80.png");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 200);
    EXPECT_EQ(tex->height(), 80);
    // The cache sees only the codec interface, so the cast is needed to reach the test codec's
    // counter. The assertion stops the test if the host was given another codec.
    auto* codec = dynamic_cast<testhost::SizeOnlyCodec*>(&host().engine().images());
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->decodeCount, 0);  // nothing decoded until asked
    ASSERT_NE(tex->pixels(), nullptr);
    EXPECT_EQ(tex->pixels()->width, 200);
    // The third call to pixels() for this texture. The count must still be 1, so decoded pixels
    // are kept and reused.
    tex->pixels();
    EXPECT_EQ(codec->decodeCount, 1);
    EXPECT_NE(cache.load("box100x50.png")->id(), tex->id());

    // Truncated and oversized headers are refused.
    std::vector<uint8_t> png = testhost::encodePng(3, 2, std::vector<uint8_t>(24, 0));
    EXPECT_EQ(engine::FileTextureCache::pngSize(png), (std::pair<int, int>{3, 2}));
    // In a PNG the width occupies bytes 16 to 19 and the height bytes 20 to 23. Twenty bytes
    // therefore end just before the height, and no size may be returned.
    EXPECT_FALSE(engine::FileTextureCache::pngSize(std::span(png.data(), 20)));
    // Byte 16 is the highest byte of the big-endian width, so 3 becomes 0x7f000003. That still
    // fits a signed int, so the refusal has to come from a size limit and not from a sign check.
    png[16] = 0x7f;  // width 2^30 + ...
    EXPECT_FALSE(engine::FileTextureCache::pngSize(png));

    // Pictures from memory live under their key.
    engine::Image img;
    img.width = 2;
    img.height = 2;
    img.rgba.assign(16, 9);
    auto mem = cache.fromImage("img7.png", img);
    ASSERT_NE(mem, nullptr);
    // The key looks like a file name, but the picture came from memory. Getting the same texture
    // back shows that load() looks among the cached entries by that key.
    EXPECT_EQ(cache.load("img7.png"), mem);
    EXPECT_EQ(mem->pixels()->rgba[0], 9);
}

}  // namespace
}  // namespace scenetest
