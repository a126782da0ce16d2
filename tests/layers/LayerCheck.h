#pragma once

#include "layers/LayerSteps.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Where the compiler looks for a header named in quotes (after the including file's folder) or
// in angle brackets: the folders of every layer, then those of one layer only.
struct IncludeFolders {
    std::vector<std::filesystem::path> everyLayer;
    std::map<std::string, std::vector<std::filesystem::path>> ofLayer;
};

struct LayerCheckResult {
    std::vector<std::string> findings; // "<file>:<line>: ..." one per include against the order
    int filesRead = 0;
};

// Reads every C++ file below `sourceRoot` (and every file they include from there, whatever its
// name) and names each include that reaches a layer not below the file's own, each folder that
// has no place in the order, and each include whose file is named by a macro.
LayerCheckResult CheckLayerOrder(const std::filesystem::path& sourceRoot, const LayerSteps& steps,
                                 const IncludeFolders& folders);
