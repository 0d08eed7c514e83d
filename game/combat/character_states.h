// The player character's state enumerations, shared by everything that decides its fate.
#pragma once
#include "engine/scene/reflect.h"

namespace inkway {

enum class PlayerState { Idle = 0, Run = 1, Die = 2, Win = 3, Lose = 4, Shock = 5 };
enum class AttackState { None = 0, MeleeAttack = 1, RangeAttack = 2, Hammer = 3 };
enum class GameState { NotStart = 0, Started = 1 };
enum class LevelState { NotPass = 0, Pass = 1 };

}  // namespace inkway

INK_ENUM_NAMES(inkway::PlayerState, Idle, Run, Die, Win, Lose, Shock);
INK_ENUM_NAMES(inkway::AttackState, None, MeleeAttack, RangeAttack, Hammer);
INK_ENUM_NAMES(inkway::GameState, NotStart, Started);
INK_ENUM_NAMES(inkway::LevelState, NotPass, Pass);
