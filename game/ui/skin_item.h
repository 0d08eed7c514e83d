// One cell of the skin grid: the skin's icon with a mark for the skin being worn and a
// lock for a skin that can still be unlocked; skins out of reach show nothing and take
// no touches. Touching an owned skin wears it.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

namespace inkway {

class SkinScreen;

class SkinItem : public ink::Component {
    INK_COMPONENT(SkinItem, ink::Component)
public:
    ink::Weak<ink::Image> btn;          // the touch area
    ink::Weak<ink::Object> unlocked;    // frame and icon
    ink::Weak<ink::Object> unselected;
    ink::Weak<ink::Object> selected;
    ink::Weak<ink::Object> videolock;
    ink::Weak<ink::Image> icon;
    ink::Weak<ink::Object> pickMark;  // lit while the shop's pick passes over the cell
    ink::Vec2 iconSize{200, 200};
    int this_id = 0;
    ink::Weak<SkinScreen> skinScreen;  // the screen that shows this cell, set by Show

    static void Describe(auto& t) {
        t.field("btn", &SkinItem::btn);
        t.field("unlocked", &SkinItem::unlocked);
        t.field("unselected", &SkinItem::unselected);
        t.field("selected", &SkinItem::selected);
        t.field("videolock", &SkinItem::videolock);
        t.field("icon", &SkinItem::icon);
        t.field("pickMark", &SkinItem::pickMark);
        t.field("iconSize", &SkinItem::iconSize);
        t.method("OnClick_Btn", &SkinItem::OnClick_Btn);
    }

    void Show(int id, SkinScreen* _skinScreen);
    void Refesh();
    void OnClick_Btn();
    void SetPicked(bool on);

    // What a cell shows for a skin.
    enum class Look { Worn, Owned, Locked, Hidden };
    static Look LookOf(int id);
    Look look() const { return look_; }

private:
    Look look_ = Look::Hidden;
};

}  // namespace inkway
