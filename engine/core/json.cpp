#include "engine/core/json.h"

namespace ink {

Json ParseJson(std::string_view text) {
    // Measure the nesting first: the parser itself copes, but the trees it would hand
    // on are walked recursively everywhere.
    int depth = 0;
    bool inString = false, escaped = false;
    size_t line = 1;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        // The parser takes a NUL for the end of the text and would drop what follows;
        // it is trailing garbage like any other.
        else if (c == '\0')
            throw JsonError("a NUL byte at line " + std::to_string(line));
        else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                throw JsonError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " + std::to_string(line));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::out_of_range& e) {
        throw JsonError(std::string("a number is out of range: ") + e.what());
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(e.what());
    }
}

std::string DumpJson(const Json& j, int indent) { return j.dump(indent, ' ', false, Json::error_handler_t::replace); }

std::string Excerpt(const Json& j, size_t maxChars) {
    std::string s = DumpJson(j);
    if (s.size() <= maxChars) return s;
    // Continuation bytes have the form 10xxxxxx: with a three-byte character at bytes 119 to 121
    // and a limit of 120, cut steps back to 119.
    size_t cut = maxChars;
    // Do not split a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return s.substr(0, cut) + "... (" + std::to_string(s.size()) + " characters)";
}

}  // namespace ink
