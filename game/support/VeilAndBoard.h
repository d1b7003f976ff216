#pragma once
// What an overlay over the running screen shows first, the pop-up and the grown-ups' gate alike:
// the veil, which dims the whole window (the game waits; it takes no part in the overlay), and
// the overlay's board, adapted to the window as every picture is and fitted to it, centred.

#include <string>

#include "engine/scene/Sprite.h"

namespace game {

struct VeilAndBoard {
    engine::Sprite* veil = nullptr;
    engine::Sprite* board = nullptr;
};

// How far a board that the window's adaptation makes too large is fitted: to 0.96 of the
// window's width (a board that slides in from an edge), or of its width and height (one that
// stands in the middle).
enum class BoardFit { Width, Window };

// Both are added to `layer`, the veil first; the caller may move the board.
VeilAndBoard addVeilAndBoard(engine::Node& layer, const std::string& boardPicture, BoardFit fit);

}  // namespace game
