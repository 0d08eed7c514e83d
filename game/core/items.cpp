#include "game/core/items.h"

namespace inkway {

INK_REGISTER(Items)

}  // namespace inkway
