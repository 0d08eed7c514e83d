#include "game/movement/path_creator.h"

namespace inkway {
INK_REGISTER(PathCreator)
}
