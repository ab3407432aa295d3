#pragma once

// Readable, stable names for the rows of a parameterised table, built from
// what each row is about rather than from its bytes or its position.

#include <cctype>
#include <span>
#include <string>
#include <string_view>

namespace qm::test {

// `text` as a test-name fragment: letters and digits stay, "+" becomes
// "plus", "." becomes "dot", every other run of characters one "_"; nothing
// at all becomes "empty".
inline std::string caseName(std::string_view text)
{
    std::string name;
    auto separate = [&name] {
        if (!name.empty() && name.back() != '_')
            name += '_';
    };
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (c == '+' || c == '.') {
            separate();
            name += c == '+' ? "plus_" : "dot_";
        } else {
            separate();
        }
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? std::string("empty") : name;
}

// caseName of row `index`'s key, with "_2", "_3", ... for a key that earlier
// rows already used.
template <typename Row, typename Key>
std::string uniqueCaseName(std::span<const Row> rows, size_t index, Key key)
{
    const std::string name = caseName(key(rows[index]));
    int seen = 0;
    for (size_t i = 0; i < index; ++i) {
        if (caseName(key(rows[i])) == name)
            ++seen;
    }
    return seen == 0 ? name : name + "_" + std::to_string(seen + 1);
}

} // namespace qm::test
