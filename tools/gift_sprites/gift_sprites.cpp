// Draws the gift progress screen's pictures into assets/ui/sprites/: the gift box as
// it fills (gift_box_0 closed, gift_box_1 about to burst, gift_box_2 open) and one
// icon per item type (item_bomb, item_frozen, item_trap, item_hint, item_box), with a
// greyed copy of each usable item's (item_bomb_off, ...) for the items bar.
// Run: build/tools/gift_sprites [output folder]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace {

// Paints pictures by laying simple shapes over one another and saves them as PNGs. A shape is a
// function that tells whether a point is inside, and a paint is one that gives the colour at a
// point; a picture runs both over its pixels and blends the result onto what is there. The order
// of the fills is therefore the drawing order, with later ones on top. Positions are fractions of
// the picture, so a shape doesn't depend on the pixel size. A failed save doesn't stop the
// remaining pictures, but it makes the exit code 1.
constexpr float kPi = 3.14159265f;

// Channels run from 0 to 1, and the colour is not multiplied by its alpha; the blending does that
// weighting.
struct Rgba {
    float r, g, b, a;
};

// Takes 0xRRGGBB: 0xff5f7e gives 1, 95/255 = 0.37 and 126/255 = 0.49. Bits above the lower 24 are
// dropped, so alpha has to come through `a`.
Rgba Hex(unsigned v, float a = 1) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, a}; }

// Shapes are inside-tests in unit coordinates (0..1, y down); paint is a colour there.
using Shape = std::function<bool(float, float)>;
using Paint = std::function<Rgba(float, float)>;

// A square image, stored row by row, that starts out fully transparent. Colours stay floats until
// Save(), so stacking many layers doesn't round them to bytes in between.
class Picture {
public:
    explicit Picture(int size) : n_(size), px_(size_t(size) * size, Rgba{0, 0, 0, 0}) {}

    // Composites `paint` where `shape` holds, 4x4 samples per pixel for smooth edges.
    void Fill(const Shape& shape, const Paint& paint) {
        // Visits the whole picture and calls the shape 16 times per pixel, however small the shape
        // is, since a shape carries no bounds.
        for (int y = 0; y < n_; ++y)
            for (int x = 0; x < n_; ++x) {
                int hits = 0;
                float cu = 0, cv = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        // The samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel in both
                        // directions, then are scaled to fractions of the picture.
                        float u = (x + (sx + 0.5f) / 4) / n_, v = (y + (sy + 0.5f) / 4) / n_;
                        if (shape(u, v)) { ++hits; cu += u; cv += v; }
                    }
                // Pixels outside the shape stay as they are, and the divisions by `hits` below
                // never see 0.
                if (!hits) continue;
                // The paint is asked once per pixel, at the mean position of the samples that hit,
                // so an edge pixel takes its colour from the covered part.
                Rgba c = paint(cu / hits, cv / hits);
                // Coverage becomes opacity: 4 hits of 16 turn an alpha of 1 into 0.25.
                c.a *= hits / 16.0f;
                Over(px_[size_t(y) * n_ + x], c);
            }
    }
    void Fill(const Shape& shape, Rgba c) { Fill(shape, [c](float, float) { return c; }); }

    // The same picture greyed and faded, for an item the player has none of.
    Picture Dimmed() const {
        Picture d = *this;
        for (Rgba& p : d.px_) {
            float grey = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
            // Squeezes the brightness into 0.55 to 0.9: black becomes 0.55 and white 0.9, so even
            // dark artwork turns pale. The blue factor of 1.03 then gives at most 0.927, still in
            // range.
            grey = 0.55f + 0.35f * grey;
            p = {grey, grey, grey * 1.03f, p.a * 0.7f};
        }
        return d;
    }

    bool Save(const std::string& path) const {
        std::vector<uint8_t> out(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const Rgba& p = px_[i];
            // Clamps before scaling, so a value out of range can't wrap around in the byte; 0.5
            // becomes 127.5 and rounds to 128.
            auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            out[i * 4 + 0] = q(p.r); out[i * 4 + 1] = q(p.g); out[i * 4 + 2] = q(p.b); out[i * 4 + 3] = q(p.a);
        }
        std::string err;
        if (!ink::WritePng(path, n_, n_, out.data(), &err)) {
            std::fprintf(stderr, "gift_sprites: %s\n", err.c_str());
            return false;
        }
        std::printf("wrote %s (%dx%d)\n", path.c_str(), n_, n_);
        return true;
    }

private:
    // Source-over blending for colours not multiplied by alpha. With alpha 0.5 over an opaque
    // pixel, the result is opaque and halfway between the two colours. Over an empty pixel the old
    // colour has no weight, so the new one arrives unchanged.
    static void Over(Rgba& d, Rgba s) {
        float a = s.a + d.a * (1 - s.a);
        // Both sides are transparent here; leaving early avoids a division by zero.
        if (a <= 0) return;
        auto mix = [&](float dc, float sc) { return (sc * s.a + dc * d.a * (1 - s.a)) / a; };
        d = {mix(d.r, s.r), mix(d.g, s.g), mix(d.b, s.b), a};
    }
    int n_;
    std::vector<Rgba> px_;
};

// ---- shapes ----
Shape Circle(float cx, float cy, float r) {
    // Compares squares, so no root is needed, and a point on the rim counts as inside. The values
    // are captured by copy because the function outlives this call.
    return [=](float u, float v) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; };
}
Shape Ellipse(float cx, float cy, float rx, float ry, float angleDeg = 0) {
    float c = std::cos(angleDeg * kPi / 180), s = std::sin(angleDeg * kPi / 180);
    return [=](float u, float v) {
        // Turns the point back into the ellipse's own axes instead of turning the ellipse. As y
        // grows downwards, a positive angle turns the shape clockwise on screen. Neither radius
        // may be 0.
        float x = (u - cx) * c + (v - cy) * s, y = -(u - cx) * s + (v - cy) * c;
        return (x * x) / (rx * rx) + (y * y) / (ry * ry) <= 1;
    };
}
// A rounded rectangle centred on (cx, cy), half sizes hw, hh, corner r, turned by angle.
Shape Box(float cx, float cy, float hw, float hh, float r, float angleDeg = 0) {
    float c = std::cos(angleDeg * kPi / 180), s = std::sin(angleDeg * kPi / 180);
    return [=](float u, float v) {
        // The absolute values fold the four quarters into one, so a single corner test serves all
        // of them.
        float x = std::fabs((u - cx) * c + (v - cy) * s), y = std::fabs(-(u - cx) * s + (v - cy) * c);
        float qx = x - (hw - r), qy = y - (hh - r);
        // Both are positive only beyond the start of the rounding, where the corner's circle
        // decides; elsewhere the straight edges do. With hw = 0.28 and r = 0.035 the rounding
        // starts 0.245 from the centre.
        if (qx > 0 && qy > 0) return qx * qx + qy * qy <= r * r;
        return x <= hw && y <= hh;
    };
}
// A thick segment with round ends.
Shape Capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float u, float v) {
        float dx = bx - ax, dy = by - ay;
        // The nearest point on the segment, as a fraction of its length. Clamping to 0..1 is what
        // makes the ends round. The two ends must differ, or the division is by zero.
        float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        float px = ax + dx * t - u, py = ay + dy * t - v;
        return px * px + py * py <= r * r;
    };
}
// A star with `points` tips, outer radius R and inner radius r.
Shape Star(float cx, float cy, float R, float r, int points = 4, float turnDeg = 0) {
    return [=](float u, float v) {
        float x = u - cx, y = v - cy;
        float d = std::sqrt(x * x + y * y);
        if (d > R) return false;
        float k = 2 * kPi / points;
        // Folds the direction into one sector centred on the nearest tip, from -k/2 to k/2. fmod
        // keeps the sign of its first argument, so 8 * kPi is added to keep that positive for
        // ordinary turns. With no turn, the first tip points right.
        float a = std::fmod(std::atan2(y, x) - turnDeg * kPi / 180 + 8 * kPi + k / 2, k) - k / 2;
        float t = std::fabs(a) / (k / 2);
        // The allowed distance falls evenly from R at a tip to r halfway between two tips: with R
        // = 0.09 and r = 0.03 it is 0.06 at t = 0.5.
        return d <= R + (r - R) * t;
    };
}
Shape Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    return [=](float u, float v) {
        // The sign tells on which side of an edge the point lies. Inside, the three signs agree,
        // whichever way round the corners are given, and 0 means on the edge.
        auto side = [&](float x1, float y1, float x2, float y2) { return (x2 - x1) * (v - y1) - (y2 - y1) * (u - x1); };
        float s1 = side(ax, ay, bx, by), s2 = side(bx, by, cx, cy), s3 = side(cx, cy, ax, ay);
        return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    };
}
// Shapes combine as plain logic on the same point. Both operands are copied into the new function,
// so temporaries can be passed.
Shape And(Shape a, Shape b) { return [=](float u, float v) { return a(u, v) && b(u, v); }; }
Shape Minus(Shape a, Shape b) { return [=](float u, float v) { return a(u, v) && !b(u, v); }; }

// A vertical gradient between `top` and `bottom` over v0..v1.
Paint Vertical(Rgba top, Rgba bottom, float v0, float v1) {
    // v0 and v1 are heights in the picture, not in the shape, so they must follow the shape when
    // it moves. Past them the end colours hold. They must differ, as their difference is a
    // divisor.
    return [=](float, float v) {
        float t = std::clamp((v - v0) / (v1 - v0), 0.0f, 1.0f);
        return Rgba{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                    top.a + (bottom.a - top.a) * t};
    };
}

const Rgba kShadow{0.05f, 0.05f, 0.2f, 0.22f};
const Rgba kBodyTop = Hex(0xff5f7e), kBodyBottom = Hex(0xd93a63);
const Rgba kLidTop = Hex(0xff8aa2), kLidBottom = Hex(0xf0557a);
const Rgba kRibbon = Hex(0xffd23f), kRibbonDark = Hex(0xe8a800);

// The loops and the knot are drawn dark first, then smaller, lighter and a little higher, which
// leaves a dark rim that is thicker below. `angle` tilts the loops, but their centres keep the
// same offsets, so it suits small turns.
void Bow(Picture& p, float cx, float cy, float angle) {
    p.Fill(Ellipse(cx - 0.085f, cy - 0.02f, 0.09f, 0.055f, -25 + angle), kRibbonDark);
    p.Fill(Ellipse(cx + 0.085f, cy - 0.02f, 0.09f, 0.055f, 25 + angle), kRibbonDark);
    p.Fill(Ellipse(cx - 0.08f, cy - 0.03f, 0.07f, 0.038f, -25 + angle), kRibbon);
    p.Fill(Ellipse(cx + 0.08f, cy - 0.03f, 0.07f, 0.038f, 25 + angle), kRibbon);
    p.Fill(Circle(cx, cy, 0.038f), kRibbonDark);
    p.Fill(Circle(cx, cy - 0.006f, 0.028f), kRibbon);
}

void BoxBody(Picture& p) {
    p.Fill(Ellipse(0.5f, 0.9f, 0.34f, 0.045f), kShadow);
    // Spans 0.45 to 0.89, matching its gradient. A closed lid reaches down to 0.43 + 0.065 =
    // 0.495, so the two overlap without a gap; the lid has to be drawn after the body.
    p.Fill(Box(0.5f, 0.67f, 0.28f, 0.22f, 0.035f), Vertical(kBodyTop, kBodyBottom, 0.45f, 0.89f));
    p.Fill(Box(0.5f, 0.67f, 0.055f, 0.22f, 0.0f), Vertical(kRibbon, kRibbonDark, 0.45f, 0.89f));
    // Shade under the lid.
    p.Fill(Box(0.5f, 0.475f, 0.28f, 0.025f, 0.0f), Rgba{0.3f, 0.0f, 0.1f, 0.18f});
}

void Lid(Picture& p, float dx, float dy, float angle) {
    // The gradient moves with `dy` but doesn't turn with the lid.
    p.Fill(Box(0.5f + dx, 0.43f + dy, 0.31f, 0.065f, 0.03f, angle), Vertical(kLidTop, kLidBottom, 0.36f + dy, 0.5f + dy));
    p.Fill(Box(0.5f + dx, 0.43f + dy, 0.06f, 0.065f, 0.0f, angle), Vertical(kRibbon, kRibbonDark, 0.36f + dy, 0.5f + dy));
    float a = angle * kPi / 180;
    // Moves the bow along as the lid turns about its centre. At 16 degrees the shift is 0.075 *
    // 0.276 = 0.021 to the right and 0.003 down, so the bow stays on the lid's top.
    Bow(p, 0.5f + dx + 0.075f * std::sin(a), 0.35f + dy + 0.075f * (1 - std::cos(a)), angle);
}

void Sparkles(Picture& p, const std::vector<std::array<float, 3>>& at, Rgba c) {
    // An entry holds x, y and the outer radius; the inner radius follows from it, and the star
    // keeps its default of four tips.
    for (auto& s : at) p.Fill(Star(s[0], s[1], s[2], s[2] * 0.28f), c);
}

bool GiftBoxes(const std::string& dir) {
    bool ok = true;
    {  // 0: closed and waiting.
        Picture p(560);
        BoxBody(p);
        Lid(p, 0, 0, 0);
        // `&=` evaluates the save even when `ok` is already false, so one failure doesn't skip the
        // pictures after it.
        ok &= p.Save(dir + "/gift_box_0.png");
    }
    {  // 1: the lid lifts and sparkles escape.
        Picture p(560);
        // The glow goes under the body, so it shows only in the gap between the box and the lifted
        // lid.
        p.Fill(Ellipse(0.5f, 0.45f, 0.3f, 0.06f), Rgba{1.0f, 0.93f, 0.5f, 0.55f});
        BoxBody(p);
        Lid(p, -0.02f, -0.07f, -9);
        Sparkles(p, {{0.17f, 0.3f, 0.05f}, {0.84f, 0.24f, 0.065f}, {0.88f, 0.52f, 0.035f}, {0.12f, 0.58f, 0.03f}},
                 Hex(0xffe066));
        ok &= p.Save(dir + "/gift_box_1.png");
    }
    {  // 2: open, light pouring out.
        Picture p(560);
        for (int i = 0; i < 7; ++i) {
            // Seven rays from -60 to 60 degrees in steps of 20, measured from straight up: i = 3
            // gives 0 and ends at (0.5, 0.03). They are translucent, so they grow brighter where
            // they overlap near the box.
            float a = (-60 + i * 20) * kPi / 180;
            float tx = 0.5f + 0.5f * std::sin(a), ty = 0.45f - 0.42f * std::cos(a);
            p.Fill(Triangle(0.5f - 0.02f, 0.46f, 0.5f + 0.02f, 0.46f, tx, ty), Rgba{1.0f, 0.9f, 0.45f, 0.45f});
        }
        p.Fill(Ellipse(0.5f, 0.46f, 0.26f, 0.05f), Hex(0xfff3b0));
        BoxBody(p);
        // Drawn after the body so that it covers the top edge and reads as the dark inside of the
        // open box.
        p.Fill(Ellipse(0.5f, 0.455f, 0.27f, 0.035f), Hex(0x8e1f45));
        Lid(p, 0.17f, -0.22f, 16);
        Sparkles(p, {{0.2f, 0.22f, 0.06f}, {0.35f, 0.09f, 0.04f}, {0.14f, 0.46f, 0.035f}, {0.86f, 0.58f, 0.04f}},
                 Hex(0xffe066));
        ok &= p.Save(dir + "/gift_box_2.png");
    }
    return ok;
}

bool ItemIcons(const std::string& dir) {
    bool ok = true;
    const int n = 240;
    auto disc = [](Picture& p, Rgba top, Rgba bottom) {
        // Slightly larger and lower than the disc laid over it, so its edge shows mostly at the
        // bottom.
        p.Fill(Circle(0.5f, 0.52f, 0.47f), Rgba{0, 0, 0.15f, 0.2f});
        p.Fill(Circle(0.5f, 0.5f, 0.46f), Vertical(top, bottom, 0.05f, 0.95f));
    };
    {  // bomb
        Picture p(n);
        disc(p, Hex(0xffd7a8), Hex(0xffa95e));
        p.Fill(Box(0.62f, 0.3f, 0.06f, 0.045f, 0.01f, 40), Hex(0x5b6478));
        p.Fill(Capsule(0.66f, 0.26f, 0.74f, 0.17f, 0.018f), Hex(0x8a5a2b));
        // Painted after the neck and the fuse, so that it hides the neck's lower end.
        p.Fill(Circle(0.45f, 0.57f, 0.24f), Vertical(Hex(0x4a5270), Hex(0x1d2236), 0.33f, 0.81f));
        p.Fill(Ellipse(0.37f, 0.48f, 0.06f, 0.035f, -40), Rgba{1, 1, 1, 0.45f});
        p.Fill(Star(0.76f, 0.15f, 0.09f, 0.03f, 6), Hex(0xffd23f));
        p.Fill(Circle(0.76f, 0.15f, 0.03f), Hex(0xffffff));
        // The dimmed copy is made only if the full picture was saved.
        ok &= p.Save(dir + "/item_bomb.png") && p.Dimmed().Save(dir + "/item_bomb_off.png");
    }
    {  // frozen: a snowflake
        Picture p(n);
        disc(p, Hex(0xbfeaff), Hex(0x6cc4f5));
        Rgba ice = Hex(0xffffff);
        for (int i = 0; i < 6; ++i) {
            float a = i * kPi / 3, c = std::cos(a), s = std::sin(a);
            p.Fill(Capsule(0.5f, 0.5f, 0.5f + 0.3f * c, 0.5f + 0.3f * s, 0.026f), ice);
            // Twigs leave each arm at 0.17 and 0.24 of its 0.3 length units, 45 degrees to either
            // side and pointing outwards.
            for (float t : {0.17f, 0.24f}) {
                float bx = 0.5f + t * c, by = 0.5f + t * s;
                for (float side : {-1.0f, 1.0f}) {
                    float b = a + side * kPi / 4;
                    p.Fill(Capsule(bx, by, bx + 0.07f * std::cos(b), by + 0.07f * std::sin(b), 0.018f), ice);
                }
            }
        }
        // Uses the disc's lower colour, so the middle of the flake looks like a hole.
        p.Fill(Circle(0.5f, 0.5f, 0.05f), Hex(0x6cc4f5));
        ok &= p.Save(dir + "/item_frozen.png") && p.Dimmed().Save(dir + "/item_frozen_off.png");
    }
    {  // trap disabler: spikes crossed out
        Picture p(n);
        disc(p, Hex(0xd8f5c8), Hex(0x8fd47a));
        Rgba steel = Hex(0x6b7490);
        p.Fill(Box(0.5f, 0.66f, 0.25f, 0.04f, 0.02f), steel);
        for (int i = 0; i < 4; ++i) {
            // Spike centres run from 0.31 to 0.691. With a half width of 0.055 the row covers
            // 0.255 to 0.746, just inside the base plate's 0.25 to 0.75.
            float x = 0.31f + i * 0.127f;
            p.Fill(Triangle(x - 0.055f, 0.63f, x + 0.055f, 0.63f, x, 0.36f), Vertical(Hex(0xc3c9d9), steel, 0.36f, 0.63f));
        }
        Shape ring = Minus(Circle(0.5f, 0.5f, 0.36f), Circle(0.5f, 0.5f, 0.295f));
        p.Fill(ring, Hex(0xe8384f));
        // The bar would reach about 0.36 from the centre with its round ends. Cutting it at 0.33
        // ends it within the ring's band of 0.295 to 0.36, so the two join cleanly.
        p.Fill(And(Capsule(0.27f, 0.27f, 0.73f, 0.73f, 0.034f), Circle(0.5f, 0.5f, 0.33f)), Hex(0xe8384f));
        ok &= p.Save(dir + "/item_trap.png") && p.Dimmed().Save(dir + "/item_trap_off.png");
    }
    {  // hint: a light bulb
        Picture p(n);
        disc(p, Hex(0xfff1a8), Hex(0xffcf3a));
        p.Fill(Circle(0.5f, 0.42f, 0.27f), Rgba{1, 1, 0.85f, 0.5f});
        p.Fill(Circle(0.5f, 0.42f, 0.2f), Vertical(Hex(0xfffbe0), Hex(0xffe066), 0.22f, 0.62f));
        p.Fill(Triangle(0.39f, 0.52f, 0.61f, 0.52f, 0.5f, 0.66f), Hex(0xffe066));
        p.Fill(Box(0.5f, 0.66f, 0.085f, 0.035f, 0.015f), Hex(0x8a93ad));
        p.Fill(Box(0.5f, 0.73f, 0.075f, 0.03f, 0.015f), Hex(0x6b7490));
        p.Fill(Box(0.5f, 0.78f, 0.045f, 0.02f, 0.015f), Hex(0x4a5270));
        p.Fill(Ellipse(0.43f, 0.36f, 0.04f, 0.07f, 30), Rgba{1, 1, 1, 0.8f});
        // Unlike the other four icons, this one gets no dimmed copy.
        ok &= p.Save(dir + "/item_hint.png");
    }
    {  // box: a cardboard box to hide in
        Picture p(n);
        disc(p, Hex(0xe6dcff), Hex(0xb6a2f2));
        p.Fill(Box(0.5f, 0.58f, 0.27f, 0.2f, 0.02f), Vertical(Hex(0xd9a066), Hex(0xb57a3e), 0.38f, 0.78f));
        // Wider than the body and overlapping it from 0.38 to 0.41, so it has to come after it.
        p.Fill(Box(0.5f, 0.36f, 0.3f, 0.05f, 0.02f), Vertical(Hex(0xe8b67e), Hex(0xc98d4f), 0.31f, 0.41f));
        p.Fill(Box(0.5f, 0.5f, 0.05f, 0.19f, 0.0f), Rgba{0.95f, 0.85f, 0.6f, 0.9f});
        p.Fill(Box(0.5f, 0.62f, 0.16f, 0.028f, 0.0f), Rgba{0.45f, 0.28f, 0.12f, 0.45f});
        ok &= p.Save(dir + "/item_box.png") && p.Dimmed().Save(dir + "/item_box_off.png");
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // The file names are added with their own slash, so the folder is given without one at its
    // end.
    std::string dir = argc > 1 ? argv[1] : std::string(INKWAY_DEFAULT_ASSETS) + "/ui/sprites";
    bool ok = GiftBoxes(dir);
    ok &= ItemIcons(dir);
    return ok ? 0 : 1;
}
