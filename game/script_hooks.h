// What the scripted-run player asks of the game: named points on the map, named
// conditions to wait for, and the state dump printed at the end of a run.
#pragma once
#include <optional>
#include <string>

#include "engine/core/json.h"
#include "engine/core/math.h"

namespace ink { class Engine; }

namespace inkway {

// World point for a stroke point [x, z] on the map's drawing surface.
ink::Vec3 SurfacePoint(ink::Engine& e, float x, float z);
// "start", "finish", "player"; nullopt for an unknown name or when it does not exist.
std::optional<ink::Vec3> NamedPoint(ink::Engine& e, const std::string& name);
bool IsKnownPointName(const std::string& name);
// "mainScreen", "inGame", "endgame", "winPanel", "losePanel", "tapScreen",
// "skinScreen", "win", "lose" (character states), "over" (any end state); nullopt
// when the name is unknown.
std::optional<bool> Condition(ink::Engine& e, const std::string& name);
bool IsKnownCondition(const std::string& name);
// Seconds since the running map was spawned (the world runs from then); nullopt with
// no map.
std::optional<double> SecondsSinceLoad(ink::Engine& e);
// The state dump: record, character, map, screens, buttons.
ink::Json DumpState(ink::Engine& e);

}  // namespace inkway
