#pragma once
// The small operations every screen shares: sounds that follow the sound switch (and the few
// that ignore it), the squash-and-stretch feedback, device-class scaling, the rectangle tests of
// the tools, random numbers and picture swaps. All static; only the feed client makes an object of
// it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {
class MenuItem;
class Sprite;
}  // namespace engine

namespace game {

class helping : public engine::Node {
  public:
    // Plays the effect once when "sound" is on.
    static void playSounds(const std::string& file);
    // Plays the effect whatever "sound" says (the few direct plays); returns its id.
    static uint32_t playDirect(const std::string& file, bool loop = false);
    // 0.6 s squash-and-stretch, unless the node is already running any action.
    static void createJellyAnimationOnce(engine::Node* node);
    // Scale factor by device class; on windows of no known class it also rescales the sprite.
    static float getDeviceScale(engine::Sprite* sprite);
    // The child's rectangle (from its anchor point, converted to world space by the parent, with
    // its scaled size) against the other's bounding box taken as it is.
    static bool childCollision(engine::Node* parent, engine::Node* child, engine::Node* other);
    static bool childToChildCollision(engine::Node* parentA, engine::Node* childA,
                                      engine::Node* parentB, engine::Node* childB);
    // The rectangle both tests use.
    static engine::Rect childRect(engine::Node* parent, engine::Node* child);
    // a + (r mod (b - a + 1)) on unsigned values, r from the uniform random source.
    static int randomInt(int a, int b);
    // Swaps every element i with element (r mod count).
    template <class T>
    static std::vector<T>& randomArray(std::vector<T>& array) {
        const size_t count = array.size();
        for (size_t i = 0; i < count; ++i) {
            const size_t j = nextRandom() % count;
            std::swap(array[i], array[j]);
        }
        return array;
    }
    // Replaces the sprite's picture, keeping its size and texture rectangle.
    static void chnageImages(engine::Sprite* sprite, const std::string& file);
    // New normal and selected images of the picture.
    static void changeMenuItemSpriteImage(engine::MenuItem* item, const std::string& file);

  private:
    static uint32_t nextRandom();
};

}  // namespace game
