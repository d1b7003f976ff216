/*
 * Gives each task its shared groundwork: declaring fields, resolving pictures per scenario, and
 * building the hit area on a tool.
 */
#include "game/treatment/Task.h"

#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Placement.h"

namespace game {

void Task::declareFields(Fields& fields) {
    // The tool buttons stand together in the line, in the order of the tasks.
    fields.at(Line::Controls, kToolButtonsOrder, {node(tool_.buttonName, button)});
    declare(fields);
}

std::string Task::picture(const ToolPicture& p) const {
    // A file wins over a column; with no file the column must be set, since it is then followed
    // into the scenario.
    return p.file ? p.file : room.scenario.*p.column;
}

engine::Sprite* Task::makeTip(engine::Sprite* tool, const TipSpec& tipSpec) {
    engine::Sprite* tip = newSprite("black_container.png");
    if (tipSpec.scaledForDevice) {
        Utils::makeMultiResolution(tip);
        tip->setScale(helping::getDeviceScale(tip) * tipSpec.scale);
    } else {
        tip->setScale(tipSpec.scale * tip->scale());
    }
    tool->addChild(tip);
    tip->setVisible(tipSpec.shown);
    // In the tool's own space, so the tip follows it: {0.98, 0.9} on a 200 by 100 tool gives (196,
    // 90).
    tip->setPosition(fractionOf(tool, tipSpec.at.x, tipSpec.at.y));
    return tip;
}

}  // namespace game
