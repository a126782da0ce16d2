/*
 * Numbers the arguments as steps from 1 upward and gives every whitespace-separated word that
 * step. A layer named twice keeps its later step but is listed twice in layers. A blank argument
 * still uses up a step number.
 */
#include "layers/LayerSteps.h"

#include <sstream>
#include <stdexcept>

LayerSteps LayerStepsOf(const std::vector<std::string>& steps) {
    if (steps.empty()) {
        throw std::runtime_error("no layers given");
    }
    LayerSteps order;
    int step = 0;
    for (const std::string& group : steps) {
        ++step;
        std::istringstream words(group);
        std::string layer;
        while (words >> layer) {
            order.layers.push_back(layer);
            order.stepOf[layer] = step;
        }
    }
    return order;
}
