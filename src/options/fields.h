#pragma once

#include "options/text.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace failsafe {

enum class FieldKind {
    Flag,    // an option without a value: sets its member
    Bool,    // true or false (also yes / no, on / off, 1 / 0)
    Whole,   // a whole number from low to high
    Decimal, // a number from low (or above it) to high
    Text,    // any non-empty text
};

// One option or setting: its name, what it takes, what it is for, and the member of
// Target it sets. Parsers, usage texts, default files and the man page's check all
// read the same row. A whole field with two values (--soak SEED FRAMES) sets whole
// and then second.
template <typename Target> struct Field {
    const char* name;
    FieldKind kind;
    const char* help;           // for usages and files; '\n' starts another line
    const char* valueName = ""; // how usages call the value: N, DIR, FILE
    std::int64_t low = 0;
    std::int64_t high = 0;
    double decimalLow = 0.0;
    double decimalHigh = 0.0;
    bool aboveLow = false;
    bool Target::*flag = nullptr; // Flag and Bool
    std::int32_t Target::*whole = nullptr;
    std::int64_t Target::*wide = nullptr; // Whole, when the value may pass 32 bits
    std::int64_t Target::*second = nullptr;
    double Target::*decimal = nullptr;
    std::string Target::*text = nullptr;
    // A flag that undoes another when given, so that the last of the two counts.
    bool Target::*clears = nullptr;
    // Text that must be one of a few names: the test, and the names as messages list
    // them ("4:3, 16:10, 16:9, 21:9 or auto").
    bool (*accepts)(const char* text) = nullptr;
    const char* choices = nullptr;
    const char* shortName = nullptr;

    std::int32_t valueCount() const { return kind == FieldKind::Flag ? 0 : second != nullptr ? 2 : 1; }
};

// "from 1 to 16", "above 0 and at most 100": the field's limits as messages say them.
template <typename Target> std::string limitsText(const Field<Target>& field) {
    if (field.kind == FieldKind::Decimal) {
        return (field.aboveLow ? "above " : "from ") + decimalText(field.decimalLow) +
               (field.aboveLow ? " and at most " : " to ") + decimalText(field.decimalHigh);
    }
    return "from " + std::to_string(field.low) + " to " + std::to_string(field.high);
}

// What the field takes, for a message: "takes a whole number from 1 to 16".
template <typename Target> std::string takesText(const Field<Target>& field) {
    switch (field.kind) {
    case FieldKind::Flag:
        return "takes no value";
    case FieldKind::Bool:
        return "takes true or false";
    case FieldKind::Whole:
        return "takes a whole number " + limitsText(field);
    case FieldKind::Decimal:
        return "takes a number " + limitsText(field);
    case FieldKind::Text:
        break;
    }
    if (field.choices != nullptr) {
        return std::string("takes ") + field.choices;
    }
    return std::string("takes a non-empty ") + (field.valueName[0] != '\0' ? field.valueName : "value");
}

bool readBool(std::string_view text, bool& value);

// Sets the field's member from one value (for a two-value field, the value at index);
// false with why ("scale takes a whole number from 0 to 16, not 'x'") when it does not
// read.
template <typename Target>
bool setField(const Field<Target>& field, std::string_view value, std::int32_t index, Target& target,
              std::string& why) {
    bool read = false;
    switch (field.kind) {
    case FieldKind::Flag:
        target.*field.flag = true;
        if (field.clears != nullptr) {
            target.*field.clears = false;
        }
        return true;
    case FieldKind::Bool:
        read = readBool(value, target.*field.flag);
        break;
    case FieldKind::Whole:
        if (field.whole != nullptr) {
            read = readWholeNumber(value, static_cast<std::int32_t>(field.low),
                                   static_cast<std::int32_t>(field.high), target.*field.whole);
        } else {
            read = readWholeNumber(value, field.low, field.high,
                                   target.*(index == 0 ? field.wide : field.second));
        }
        break;
    case FieldKind::Decimal:
        read = readDecimal(value, field.decimalLow, field.decimalHigh, field.aboveLow, target.*field.decimal);
        break;
    case FieldKind::Text:
        read = !value.empty() && (field.accepts == nullptr || field.accepts(std::string(value).c_str()));
        if (read) {
            target.*field.text = std::string(value);
        }
        break;
    }
    if (!read) {
        why = std::string(field.name) + " " + takesText(field) + ", not " + echoed(value);
    }
    return read;
}

// The field's value in target as a file writes it.
template <typename Target> std::string fieldText(const Field<Target>& field, const Target& target) {
    switch (field.kind) {
    case FieldKind::Flag:
    case FieldKind::Bool:
        return target.*field.flag ? "true" : "false";
    case FieldKind::Whole:
        return std::to_string(field.whole != nullptr ? target.*field.whole : target.*field.wide);
    case FieldKind::Decimal:
        return decimalText(target.*field.decimal);
    case FieldKind::Text:
        break;
    }
    return target.*field.text;
}

template <typename Target>
const Field<Target>* fieldNamed(std::span<const Field<Target>> fields, std::string_view name) {
    for (const Field<Target>& field : fields) {
        if (name == field.name || (field.shortName != nullptr && name == field.shortName)) {
            return &field;
        }
    }
    return nullptr;
}

} // namespace failsafe
