#include "game/elements/toilet_button.h"

namespace inkway {
INK_REGISTER(ToiletButton)
}
