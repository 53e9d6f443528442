#pragma once

#include "options/fields.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace failsafe {

// Reads a command line against its fields: --name VALUE, --name=VALUE, a field's
// short name, and -- after which every word is an argument. Words that are not
// options go to arguments in their order. False with error ("unknown option
// '--fast'", "--scale needs a value") at the first word that cannot be used.
template <typename Target>
bool readArguments(std::span<const Field<Target>> fields, int argc, const char* const* argv, Target& target,
                   std::vector<std::string>& arguments, std::string& error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (optionsEnded || word == "-" || !word.starts_with("-")) {
            arguments.emplace_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string_view::npos;
        const std::string_view name = word.substr(0, equals);
        const Field<Target>* field = fieldNamed(fields, name);
        if (field == nullptr) {
            error = "unknown option " + echoed(word);
            return false;
        }
        const std::int32_t count = field->valueCount();
        if (count == 0) {
            if (equals != std::string_view::npos) {
                error = std::string(name) + " takes no value";
                return false;
            }
            setField(*field, {}, 0, target, error);
            continue;
        }
        std::vector<std::string_view> values;
        if (equals != std::string_view::npos) {
            values.push_back(word.substr(equals + 1));
        }
        while (static_cast<std::int32_t>(values.size()) < count && i + 1 < argc) {
            values.emplace_back(argv[++i]);
        }
        if (static_cast<std::int32_t>(values.size()) < count) {
            error = std::string(name) + " needs " + (count == 1 ? "a value" : "its values") + " (" +
                    field->valueName + ")";
            return false;
        }
        for (std::int32_t v = 0; v < count; ++v) {
            if (!setField(*field, values[static_cast<std::size_t>(v)], v, target, error)) {
                return false;
            }
        }
    }
    return true;
}

// The options part of a usage text: one field a line (or more), the names in a
// column, then the help and, for numbers, their limits.
template <typename Target> std::string optionLines(std::span<const Field<Target>> fields) {
    constexpr std::size_t kHelpColumn = 18;
    std::string lines;
    for (const Field<Target>& field : fields) {
        std::string head = "  ";
        if (field.shortName != nullptr) {
            head += std::string(field.shortName) + ", ";
        }
        head += field.name;
        if (field.valueName[0] != '\0') {
            head += std::string(" ") + field.valueName;
        }
        // A long name gets a line of its own, the help below it in the column.
        if (head.size() + 1 > kHelpColumn) {
            lines += head + "\n";
            head.clear();
        }
        head.resize(kHelpColumn, ' ');
        std::string help = field.help;
        if ((field.kind == FieldKind::Whole && field.high < std::numeric_limits<std::int64_t>::max()) ||
            field.kind == FieldKind::Decimal) {
            help += " (" + limitsText(field) + ")";
        }
        std::size_t begin = 0;
        while (begin <= help.size()) {
            const std::size_t newline = std::min(help.find('\n', begin), help.size());
            lines += (begin == 0 ? head : std::string(kHelpColumn, ' ')) +
                     help.substr(begin, newline - begin) + "\n";
            begin = newline + 1;
        }
    }
    return lines;
}

} // namespace failsafe
