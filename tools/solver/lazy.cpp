#include "tools/solver/lazy.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

#include "tools/solver/planner.h"

namespace solver {

namespace {

bool Open(const Timeline& t, int c) {
    if (c < 0) return false;
    ink::Vec3 p = t.Centre(c);
    return t.walk[size_t(c)] || t.startBox.Contains(p.x, p.z) || t.finishBox.Contains(p.x, p.z);
}

// The cheapest way over open floor cells (eight neighbours) from `a` to `b`, each
// step costing its length times the weight of the cell it enters; empty when none.
std::vector<ink::Vec3> GridPath(const Timeline& t, ink::Vec3 a, ink::Vec3 b, const std::function<float(int)>& weight) {
    int n = t.nx * t.nz, from = t.Cell(a.x, a.z), to = t.Cell(b.x, b.z);
    if (from < 0 || to < 0) return {};
    std::vector<float> d(size_t(n), std::numeric_limits<float>::infinity());
    std::vector<int> prev(size_t(n), -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> q;
    d[size_t(from)] = 0;
    q.push({0, from});
    while (!q.empty()) {
        auto [dc, c] = q.top();
        q.pop();
        if (c == to) break;
        if (dc > d[size_t(c)]) continue;
        int i = c % t.nx, k = c / t.nx;
        for (int dk = -1; dk <= 1; ++dk)
            for (int di = -1; di <= 1; ++di) {
                int ii = i + di, kk = k + dk;
                if ((!di && !dk) || ii < 0 || kk < 0 || ii >= t.nx || kk >= t.nz) continue;
                int nc = kk * t.nx + ii;
                if (!Open(t, nc)) continue;
                if (di && dk && (!Open(t, k * t.nx + ii) || !Open(t, kk * t.nx + i))) continue;
                float nd = dc + t.cell * (di && dk ? 1.41421f : 1.0f) * weight(nc);
                if (nd < d[size_t(nc)]) {
                    d[size_t(nc)] = nd;
                    prev[size_t(nc)] = c;
                    q.push({nd, nc});
                }
            }
    }
    if (!std::isfinite(d[size_t(to)])) return {};
    std::vector<ink::Vec3> path;
    for (int c = to; c >= 0; c = prev[size_t(c)]) path.push_back(t.Centre(c));
    std::reverse(path.begin(), path.end());
    // A finger leaves the start area once and the stroke ends where it meets the finish.
    std::vector<ink::Vec3> out{a};
    size_t k = 1;
    while (k < path.size() && t.startBox.Contains(path[k].x, path[k].z)) ++k;
    Box near{t.finishBox.x0 - 0.15f, t.finishBox.z0 - 0.15f, t.finishBox.x1 + 0.15f, t.finishBox.z1 + 0.15f, 0, 0};
    for (; k < path.size() && !near.Contains(path[k].x, path[k].z); ++k) out.push_back(path[k]);
    out.push_back(b);
    return out;
}

float Off(ink::Vec3 a, ink::Vec3 b, ink::Vec3 p) {
    float dx = b.x - a.x, dz = b.z - a.z, l = dx * dx + dz * dz;
    float u = l > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / l, 0.0f, 1.0f) : 0;
    return std::hypot(a.x + u * dx - p.x, a.z + u * dz - p.z);
}

// The grid walk as a finger draws it: few straight legs that keep its shape (within
// `tolerance`) and stay clear of the walls.
std::vector<ink::Vec3> Simplify(const Timeline& t, const std::vector<ink::Vec3>& path, float tolerance) {
    if (path.size() < 3) return path;
    std::vector<uint8_t> keep(path.size(), 0);
    keep.front() = keep.back() = 1;
    std::function<void(size_t, size_t)> split = [&](size_t i, size_t j) {
        if (j <= i + 1) return;
        size_t far = i + 1;
        float most = -1;
        for (size_t k = i + 1; k < j; ++k) {
            float d = Off(path[i], path[j], path[k]);
            if (d > most) most = d, far = k;
        }
        bool last = j + 1 == path.size();
        if (most <= tolerance) {
            if (Clear(t, path[i], path[j], last ? &t.finishBox : nullptr)) return;
            far = (i + j) / 2;  // in shape but not clear: halve it
        }
        keep[far] = 1;
        split(i, far);
        split(far, j);
    };
    split(0, path.size() - 1);
    std::vector<ink::Vec3> out;
    for (size_t k = 0; k < path.size(); ++k)
        if (keep[k]) out.push_back(path[k]);
    return out;
}

bool Same(const std::vector<ink::Vec3>& a, const std::vector<ink::Vec3>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::hypot(a[i].x - b[i].x, a[i].z - b[i].z) > 0.3f) return false;
    return true;
}

}  // namespace

std::vector<LazyStroke> LazyStrokes(const Timeline& t) {
    ink::Vec3 s = t.start, f = t.finish;
    std::vector<LazyStroke> out;
    auto add = [&](const std::string& name, std::vector<ink::Vec3> w) {
        if (w.size() < 2) return;
        for (auto& o : out)
            if (Same(o.waypoints, w)) return;
        out.push_back({name, std::move(w)});
    };
    add("straight", {s, f});
    // The two L shapes: across first, then along; along first, then across. A corner on
    // the start or the finish is no L.
    for (auto [name, corner] : {std::pair<const char*, ink::Vec3>{"L across first", {f.x, 0, s.z}},
                                std::pair<const char*, ink::Vec3>{"L along first", {s.x, 0, f.z}}})
        if (std::hypot(corner.x - s.x, corner.z - s.z) > 0.5f && std::hypot(corner.x - f.x, corner.z - f.z) > 0.5f)
            add(name, {s, corner, f});
    // Along a wall: the cheapest walk when every step away from that side of the screen
    // costs more, drawn with few legs.
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    auto side = [&](int c) {
        ink::Vec3 p = t.Centre(c);
        return p.x * t.screenRight.x + p.z * t.screenRight.y;
    };
    for (int c = 0; c < t.nx * t.nz; ++c)
        if (t.walk[size_t(c)]) lo = std::min(lo, side(c)), hi = std::max(hi, side(c));
    if (hi > lo) {
        for (int sign : {-1, 1}) {
            auto weight = [&](int c) {
                float u = (side(c) - lo) / (hi - lo);
                return 1 + 12 * (sign < 0 ? u : 1 - u);
            };
            add(sign < 0 ? "along the left wall" : "along the right wall", Simplify(t, GridPath(t, s, f, weight), 0.3f));
        }
    }
    // The widest detour: through the open floor furthest from the straight line.
    int widest = -1;
    float most = 0;
    for (int c = 0; c < t.nx * t.nz; ++c) {
        if (!t.walk[size_t(c)]) continue;
        float d = Off(s, f, t.Centre(c));
        if (d > most) most = d, widest = c;
    }
    if (widest >= 0) {
        auto flat = [](int) { return 1.0f; };
        std::vector<ink::Vec3> a = GridPath(t, s, t.Centre(widest), flat), b = GridPath(t, t.Centre(widest), f, flat);
        if (!a.empty() && !b.empty()) {
            a.insert(a.end(), b.begin() + 1, b.end());
            add("widest detour", Simplify(t, a, 0.3f));
        }
    }
    return out;
}

}  // namespace solver
