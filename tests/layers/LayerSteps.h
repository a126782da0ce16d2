#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The order of the program's folders as src/CMakeLists.txt states it in PAVILO_LAYERS: each
// word is one step from the bottom up, and a quoted group ("demo reports") is one step of
// several layers that know nothing of each other.
struct LayerSteps {
    std::vector<std::string> layers;
    std::map<std::string, int> stepOf;

    bool Knows(const std::string& layer) const { return stepOf.count(layer) != 0; }
    // Whether a file of the layer `user` may include one of the layer `used`.
    bool MayUse(const std::string& user, const std::string& used) const {
        return user == used || stepOf.at(used) < stepOf.at(user);
    }
};

// Throws std::runtime_error naming the file when it cannot be read or sets no PAVILO_LAYERS.
LayerSteps ReadLayerSteps(const std::filesystem::path& cmakeLists);
