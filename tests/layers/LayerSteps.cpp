#include "layers/LayerSteps.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

LayerSteps ReadLayerSteps(const std::filesystem::path& cmakeLists) {
    std::ifstream file(cmakeLists, std::ios::binary);
    if (!file) {
        throw std::runtime_error(cmakeLists.string() + " cannot be read");
    }
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    const std::string opening = "set(PAVILO_LAYERS";
    const std::size_t start = text.find(opening);
    const std::size_t end = start == std::string::npos ? start : text.find(')', start);
    if (end == std::string::npos) {
        throw std::runtime_error(cmakeLists.string() + " does not set PAVILO_LAYERS");
    }
    LayerSteps steps;
    int step = 0;
    bool inGroup = false;
    std::istringstream words(text.substr(start + opening.size(), end - start - opening.size()));
    std::string word;
    while (words >> word) {
        const bool opens = word.front() == '"';
        const bool closes = word.back() == '"' && (word.size() > 1 || !opens);
        std::string name;
        for (const char c : word) {
            if (c != '"') {
                name.push_back(c);
            }
        }
        if (!inGroup) {
            ++step;
        }
        inGroup = (inGroup || opens) && !closes;
        if (!name.empty()) {
            steps.layers.push_back(name);
            steps.stepOf[name] = step;
        }
    }
    return steps;
}
