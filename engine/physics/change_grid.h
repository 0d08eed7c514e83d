// Where, and on which layers, the world's colliders changed (one was added, removed,
// moved or reshaped), on a coarse grid of the ground plane. A vision cone asks it
// whether anything it could see has changed since its fan was cast, and casts again
// only then. A cell keeps the latest change of a few sets of layers; when more sets
// meet in one cell they are merged, which can only make an answer "changed" where it
// was not, never the other way round.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace ink {

class ChangeGrid {
public:
    static constexpr float kCell = 2;       // world units a side
    static constexpr int kWideCells = 256;  // a change covering more counts everywhere

    ChangeGrid();

    // The stamp of the latest change (0 before any).
    uint64_t stamp() const { return stamp_; }
    // Something on `layers` changed inside the box [minX, maxX] x [minZ, maxZ].
    void Mark(float minX, float minZ, float maxX, float maxZ, uint32_t layers);
    // Whether anything on `layers` changed inside the box after `since`.
    bool ChangedSince(uint64_t since, float minX, float minZ, float maxX, float maxZ, uint32_t layers) const;
    size_t cellCount() const { return used_; }

private:
    struct Entry {
        uint32_t layers = 0;
        uint64_t stamp = 0;
    };
    struct Cell {
        int64_t x = 0, z = 0;
        bool used = false;
        std::array<Entry, 4> entries{};
    };
    struct Range {
        int64_t x0, z0, x1, z1;
        bool wide;
    };
    static Range Cells(float minX, float minZ, float maxX, float maxZ);
    static uint64_t Hash(int64_t x, int64_t z);
    Cell& At(int64_t x, int64_t z);
    const Cell* Find(int64_t x, int64_t z) const;
    void Grow();

    uint64_t stamp_ = 0;
    uint64_t wide_ = 0;        // latest change too wide for cells (any layer in wideLayers_)
    uint32_t wideLayers_ = 0;  // every layer ever changed that wide
    std::array<uint64_t, 32> last_{};  // per layer: latest change anywhere
    std::vector<Cell> cells_;  // open addressing, a power of two, at most half full
    size_t used_ = 0;
};

}  // namespace ink
