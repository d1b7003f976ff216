/*
 * Builds the two layers an overlay starts with, a veil stretched over the window and a centred
 * board above it, and hands both back so the caller can go on placing things.
 */
#include "game/support/VeilAndBoard.h"

#include "engine/scene/ServiceAccess.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"

namespace game {

VeilAndBoard addVeilAndBoard(engine::Node& layer, const std::string& boardPicture, BoardFit fit) {
    const engine::Size win = engine::windowSize();
    VeilAndBoard shown;
    shown.veil = newSprite("cp_transparent_bg.png");
    Utils::makeFullSize(shown.veil);
    shown.veil->setPosition(0.5f * win.width, 0.5f * win.height);
    layer.addChild(shown.veil);

    shown.board = newSprite(boardPicture);
    // Adapting comes before fitting: it replaces the scale, and would undo a fit made earlier.
    Utils::makeMultiResolution(shown.board);
    if (fit == BoardFit::Width)
        Utils::fitBoardToWidth(shown.board);
    else
        Utils::fitBoardToWindow(shown.board);
    shown.board->setPosition(0.5f * win.width, 0.5f * win.height);
    layer.addChild(shown.board);
    return shown;
}

}  // namespace game
