// A guard's state as its vision cone sees it: written by the guard cones, read by the
// melee guard every frame to drive its animation.
#pragma once
#include "engine/scene/reflect.h"

namespace inkway {

enum class EnemyState { Idle = 0, Attack = 1, Die = 2 };

}  // namespace inkway

INK_ENUM_NAMES(inkway::EnemyState, Idle, Attack, Die);
