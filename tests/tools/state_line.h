#pragma once

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace failsafe::test {

// The named figures of one `state` line of the headless runner: "frame=12 x=50.5 ...".
inline std::map<std::string, std::string> stateFields(const std::string& line) {
    std::map<std::string, std::string> result;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos) {
            result[word.substr(0, equals)] = word.substr(equals + 1);
        }
    }
    return result;
}

// One figure of a state line; a missing one fails the test and reads as 0.
inline double stateFigure(const std::string& line, const std::string& name) {
    const std::map<std::string, std::string> fields = stateFields(line);
    const auto found = fields.find(name);
    if (found == fields.end()) {
        ADD_FAILURE() << "no " << name << " in " << line;
        return 0.0;
    }
    return std::strtod(found->second.c_str(), nullptr);
}

} // namespace failsafe::test
