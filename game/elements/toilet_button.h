// The button some maps hide their toilet behind: stepping on it opens the toilet.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class ToiletButton : public ink::Component {
    INK_COMPONENT(ToiletButton, ink::Component)
public:
};

}  // namespace inkway
