/*
 * Matches whole words in any ASCII letter case, without trimming blanks; an unknown word returns
 * false and leaves the value untouched.
 */
#include "options/fields.h"

namespace failsafe {

bool readBool(std::string_view text, bool& value) {
    const std::string word = lowered(text);
    if (word == "true" || word == "yes" || word == "on" || word == "1") {
        value = true;
        return true;
    }
    if (word == "false" || word == "no" || word == "off" || word == "0") {
        value = false;
        return true;
    }
    return false;
}

} // namespace failsafe
