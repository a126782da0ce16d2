#pragma once

#include <map>
#include <string>
#include <vector>

// The order of the program's folders, PAVILO_LAYERS of src/CMakeLists.txt: each step from the
// bottom up, and a step of several words ("demo reports") holds layers that know nothing of
// each other.
struct LayerSteps {
    std::vector<std::string> layers;
    std::map<std::string, int> stepOf;

    bool Knows(const std::string& layer) const { return stepOf.count(layer) != 0; }
    // Whether a file of the layer `user` may include one of the layer `used`.
    bool MayUse(const std::string& user, const std::string& used) const {
        return user == used || stepOf.at(used) < stepOf.at(user);
    }
};

// The steps as the build names them, one per entry; throws std::runtime_error when none is given.
LayerSteps LayerStepsOf(const std::vector<std::string>& steps);
