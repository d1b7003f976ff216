#pragma once
// A test host over a folder of pictures made for the test (no dependency on the game's art).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/scene/Actions.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Png.h"
#include "tests/support/TestHost.h"

namespace scenetest {

using engine::Vec2;

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kd-scene-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        testhost::writeSolidPng(asset("box100x50.png"), 100, 50, 255, 0, 0);
        testhost::writeSolidPng(asset("box100x50b.png"), 100, 50, 0, 0, 255);
        testhost::writeSolidPng(asset("big200x80.png"), 200, 80);
        testhost::writeSolidPng(asset("button80x40.png"), 80, 40);
        testhost::writeSolidPng(asset("button80x40-hover.png"), 80, 40, 128, 128, 128);
        testhost::writeSolidPng(asset("dot8.png"), 8, 8);
        testhost::Options o;
        o.assetsDir = dir_.string();
        o.quiet = true;
        configure(o);
        host_ = std::make_unique<testhost::TestHost>(std::move(o));
    }
    void TearDown() override {
        host_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Fixtures change the host's options here (a text rasteriser, a window size).
    virtual void configure(testhost::Options&) {}
    std::string asset(const std::string& name) const { return (dir_ / name).string(); }
    void writeAsset(const std::string& name, const std::string& text) const {
        std::ofstream(asset(name)) << text;
    }
    testhost::TestHost& host() { return *host_; }
    // What the engine hands the nodes it shows; the factories that load take it.
    engine::Context& ctx() { return host_->engine(); }

    // A running scene with one layer; returns the layer.
    engine::Layer* runLayer() {
        auto* scene = engine::Scene::create();
        auto* layer = engine::Layer::create();
        scene->addChild(layer);
        host().run(scene);
        return layer;
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<testhost::TestHost> host_;
};

}  // namespace scenetest
