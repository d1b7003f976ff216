#pragma once
// Holds a screen to its field declaration: every declared field is in its `state` line and
// nothing else is, the line keeps the declared order, and every node a field holds carries the
// field's name and is in the running scene's dump by that name.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "game/support/ScreenLayer.h"

namespace gametest {

inline void collectNames(const engine::Json& node, std::set<std::string>& names) {
    names.insert(node["name"].get<std::string>());
    for (const engine::Json& child : node["children"])
        collectNames(child, names);
}

// What the screen's line and the dump break of its declaration, one text a problem.
inline std::vector<std::string> fieldProblems(const game::ScreenLayer& screen,
                                              const engine::Json& dump) {
    std::vector<std::string> problems;
    engine::Json line = engine::Json::object();
    screen.describeState(line);
    const std::vector<std::string> declared = screen.fields().names();
    std::vector<std::string> written;
    for (const auto& [key, value] : line.items())
        written.push_back(key);
    for (const std::string& name : declared)
        if (!line.contains(name)) problems.push_back(name + ": declared, not in the state line");
    for (const std::string& key : written)
        if (std::find(declared.begin(), declared.end(), key) == declared.end())
            problems.push_back(key + ": in the state line, not declared");
    if (problems.empty() && written != declared)
        problems.push_back("the state line does not keep the declared order");

    std::set<std::string> dumped;
    collectNames(dump, dumped);
    for (const auto& [name, node] : screen.fields().namedNodes()) {
        if (node->name() != name)
            problems.push_back(name + ": its node is named '" + node->name() + "'");
        else if (!dumped.count(name))
            problems.push_back(name + ": no node of that name in the dump");
    }
    return problems;
}

}  // namespace gametest
