/*
 * Stamps ground cells with the changes of layers, in a hash table, and answers whether a box has
 * seen a later one. Mark and ChangedSince both turn a box into cells through Cells, so overlapping
 * boxes share a cell unless one is wide. Mark takes the next stamp and writes it per layer, then
 * into the wide record or the covered cells. ChangedSince reads in the order wide, layer, cells,
 * so the cell lookups come last.
 */
#include "engine/physics/change_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ink {

// Room for the cells of a few hundred maps' worth of moving things: the table grows
// (and allocates) only beyond that.
ChangeGrid::ChangeGrid() : cells_(4096) {}

ChangeGrid::Range ChangeGrid::Cells(float minX, float minZ, float maxX, float maxZ) {
    Range r{};
    if (!(std::isfinite(minX) && std::isfinite(minZ) && std::isfinite(maxX) && std::isfinite(maxZ)) ||
        std::fabs(minX) > 1e9f || std::fabs(minZ) > 1e9f || std::fabs(maxX) > 1e9f || std::fabs(maxZ) > 1e9f) {
        r.wide = true;
        return r;
    }
    // Floor, not truncation, keeps cells the same size across zero: x = -0.5 falls in cell -1 and
    // 0.5 in cell 0. The 1e9 limit above holds the product below near 1e18, which fits int64_t.
    r.x0 = int64_t(std::floor(minX / kCell));
    r.z0 = int64_t(std::floor(minZ / kCell));
    r.x1 = int64_t(std::floor(maxX / kCell));
    r.z1 = int64_t(std::floor(maxZ / kCell));
    r.wide = r.x1 < r.x0 || r.z1 < r.z0 || (r.x1 - r.x0 + 1) * (r.z1 - r.z0 + 1) > kWideCells;
    return r;
}

uint64_t ChangeGrid::Hash(int64_t x, int64_t z) {
    uint64_t h = (uint64_t(uint32_t(x)) << 32) | uint64_t(uint32_t(z));
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

// The probe ends because the table is at most half full. Cells are never removed, so an unused
// slot proves the cell absent.
const ChangeGrid::Cell* ChangeGrid::Find(int64_t x, int64_t z) const {
    size_t mask = cells_.size() - 1;
    for (size_t i = size_t(Hash(x, z)) & mask;; i = (i + 1) & mask) {
        const Cell& c = cells_[i];
        if (!c.used) return nullptr;
        if (c.x == x && c.z == z) return &c;
    }
}

ChangeGrid::Cell& ChangeGrid::At(int64_t x, int64_t z) {
    // Growing moves the cells, so a reference from At holds only until the next call. With 4096
    // slots the table doubles once 2048 are used.
    if ((used_ + 1) * 2 > cells_.size()) Grow();
    size_t mask = cells_.size() - 1;
    for (size_t i = size_t(Hash(x, z)) & mask;; i = (i + 1) & mask) {
        Cell& c = cells_[i];
        if (c.used && c.x == x && c.z == z) return c;
        if (!c.used) {
            c.used = true;
            c.x = x;
            c.z = z;
            ++used_;
            return c;
        }
    }
}

void ChangeGrid::Grow() {
    std::vector<Cell> old(cells_.size() * 2);
    old.swap(cells_);
    used_ = 0;
    for (const Cell& c : old)
        if (c.used) At(c.x, c.z).entries = c.entries;
}

void ChangeGrid::Mark(float minX, float minZ, float maxX, float maxZ, uint32_t layers) {
    if (!layers) return;
    uint64_t s = ++stamp_;
    for (uint32_t m = layers; m; m &= m - 1) last_[size_t(std::countr_zero(m))] = s;
    Range r = Cells(minX, minZ, maxX, maxZ);
    if (r.wide) {
        // One stamp serves all wide layers, so a later wide change on another layer makes this one
        // read as changed too.
        wide_ = s;
        wideLayers_ |= layers;
        return;
    }
    for (int64_t x = r.x0; x <= r.x1; ++x)
        for (int64_t z = r.z0; z <= r.z1; ++z) {
            auto& entries = At(x, z).entries;
            Entry* slot = nullptr;
            for (Entry& e : entries)
                if (e.layers == layers || e.layers == 0) {
                    slot = &e;
                    break;
                }
            if (!slot) {
                // Every entry taken by other sets: the two oldest become one.
                std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.stamp < b.stamp; });
                // The merged entry keeps the newer stamp: of stamps 3, 5, 8 and 9, the layers of 3
                // now count as changed at 5.
                entries[1].layers |= entries[0].layers;
                entries[0] = {};
                slot = &entries[0];
            }
            slot->layers = layers;
            slot->stamp = s;
        }
}

bool ChangeGrid::ChangedSince(uint64_t since, float minX, float minZ, float maxX, float maxZ, uint32_t layers) const {
    if ((wideLayers_ & layers) && wide_ > since) return true;
    bool any = false;
    for (uint32_t m = layers; m && !any; m &= m - 1) any = last_[size_t(std::countr_zero(m))] > since;
    if (!any) return false;
    Range r = Cells(minX, minZ, maxX, maxZ);
    if (r.wide) return true;
    for (int64_t x = r.x0; x <= r.x1; ++x)
        for (int64_t z = r.z0; z <= r.z1; ++z)
            if (const Cell* c = Find(x, z))
                for (const Entry& e : c->entries)
                    if ((e.layers & layers) && e.stamp > since) return true;
    return false;
}

}  // namespace ink
