// A small line at the foot of the screen while progress cannot be saved (a read-only or
// locked save, a full disk, a damaged save that could not be copied), and for a few
// seconds after a setting toggle that will not stay, saying why.
#pragma once
#include <string>

#include "engine/ui/ui_system.h"

namespace inkway {

class SaveNotice : public ink::GuiBehaviour {
    INK_COMPONENT(SaveNotice, ink::GuiBehaviour)
public:
    static void Describe(auto& t) { (void)t; }
    void OnGUI() override;

    // What the line says now ("" when all is well).
    static std::string Text();
};

}  // namespace inkway
