#pragma once
// Task 5, nail cleaning: the cleaner at the arrow on the blanket opens a zoom of a hand, the
// left one first and the right one in a second round. Scraping a nail with the cleaner's tip
// fades its dirt; five clean nails send the zoom away, and after the right hand the basic
// tasks are done.

#include <array>
#include <cstdint>

#include "game/treatment/Task.h"

namespace game {

class NailsTask : public Task {
  public:
    explicit NailsTask(const RoomSeam& room);

    void CreateLeftHandZoom();
    void CreateRightHandZoom();
    // One scrape of nail k (0..4) by the cleaner at the point.
    void RemoveNailDirt(size_t k, engine::Vec2 point);
    // Sends the hand zoom away; after the second hand it completes the task.
    void MoveBackNailScreen();
    void soundClippers();

    // The arrow over the hand due; it is also the target that opens the hand's zoom.
    engine::Sprite* nailArrow = nullptr;
    bool handZoomOpen = false;
    // The cleaner's tip, made at each pick-up.
    engine::Sprite* nailCleanerTip = nullptr;
    bool leftHandStarted = false;
    // The hand zoom on screen (the left one's sprites stay in the scene off to the right), and
    // per nail of that hand the scrapes left (also the dirt's opacity) and whether it is clean.
    engine::Sprite* nailScreen = nullptr;
    engine::Sprite* nailLens = nullptr;
    engine::Sprite* zoomHand = nullptr;
    std::array<engine::Sprite*, 5> nailDirt{};
    std::array<int32_t, 5> nailLeft{};
    std::array<bool, 5> nailClean{};
    // A hand zoom has been sent away: the arrow points at the right hand.
    bool handZoomClosed = false;
    bool rightHandStarted = false;
    bool nailsDone = false;

  private:
    void declare(Fields& fields) override;
    bool pickUp() override;
    void drag(engine::Vec2 point) override;
    engine::Sprite* hint() const override { return nailArrow; }
    Release release(bool mine) override;
    bool finished() const override { return nailsDone; }

    void openHandZoom(const char* hand, const std::array<engine::Vec2, 5>& nails,
                      float thumbRotation);
};

}  // namespace game
