#include "engine/core/assets.h"

#include <fstream>
#include <sstream>

#include "engine/scene/content_error.h"

namespace ink {

std::string Assets::ReadText(const std::string& rel) const {
    std::ifstream in(Resolve(rel), std::ios::binary);
    if (!in) throw ContentError(Resolve(rel).string() + ": file not found");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Assets::Exists(const std::string& rel) const { return std::filesystem::exists(Resolve(rel)); }

}  // namespace ink
