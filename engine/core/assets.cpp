/*
 * Maps asset names to paths under the root and reads files there; ReadText and Exists both go
 * through Resolve, so they share its path check.
 */
#include "engine/core/assets.h"

#include <fstream>
#include <sstream>

#include "engine/scene/content_error.h"

namespace ink {

std::filesystem::path Assets::Resolve(const std::string& rel) const {
    std::filesystem::path p(rel);
    // Normalizing first folds inner steps: "a/../b.ogg" becomes "b.ogg" and passes, while
    // "a/../../b.ogg" becomes "../b.ogg" and throws.
    std::filesystem::path norm = p.lexically_normal();
    if (p.is_absolute() || p.has_root_name() || (!norm.empty() && *norm.begin() == ".."))
        throw ContentError((root_ / rel).string() + ": the path leaves the assets folder");
    return root_ / norm;
}

bool Assets::Contains(const std::filesystem::path& full) const {
    std::filesystem::path rel = full.lexically_normal().lexically_relative(root_.lexically_normal());
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

std::string Assets::ReadText(const std::string& rel) const {
    // Binary mode keeps the bytes as stored, with no line-ending translation.
    std::ifstream in(Resolve(rel), std::ios::binary);
    if (!in) throw ContentError(Resolve(rel).string() + ": file not found");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Assets::Exists(const std::string& rel) const {
    try {
        return std::filesystem::exists(Resolve(rel));
    } catch (const ContentError&) {
        return false;
    }
}

}  // namespace ink
