// layer-check <source folder> --layers <step>... [--include-folders <file>] [--include <folder>]...
//
// Fails when a file of one layer includes a file of a layer above it, or of another layer on
// the same step, naming the file and the line. The steps are PAVILO_LAYERS, from the bottom
// up; a step of several layers is one argument ("demo reports"). The include folders file has
// one line per folder the compiler searches for a layer: "<layer><TAB><folder>"; --include
// adds a folder searched for every layer.
#include "layers/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

void ReadIncludeFolders(const fs::path& listing, IncludeFolders& folders) {
    std::ifstream file(listing);
    if (!file) {
        throw std::runtime_error(listing.string() + " cannot be read");
    }
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab + 1 == line.size()) {
            continue;
        }
        const std::string layer = line.substr(0, tab);
        const fs::path folder = line.substr(tab + 1);
        std::vector<fs::path>& list = folders.ofLayer[layer];
        if (std::find(list.begin(), list.end(), folder) == list.end()) {
            list.push_back(folder);
        }
    }
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const char* usage = "usage: layer-check <source folder> --layers <step>... "
                            "[--include-folders <file>] [--include <folder>]...\n";
        if (argc < 2) {
            std::cerr << usage;
            return 2;
        }
        const fs::path root = argv[1];
        IncludeFolders folders;
        std::vector<std::string> stepArguments;
        for (int i = 2; i < argc; ++i) {
            const std::string option = argv[i];
            if (option == "--layers") {
                while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                    stepArguments.emplace_back(argv[++i]);
                }
            } else if (option == "--include-folders" && i + 1 < argc) {
                ReadIncludeFolders(argv[++i], folders);
            } else if (option == "--include" && i + 1 < argc) {
                folders.everyLayer.emplace_back(argv[++i]);
            } else {
                std::cerr << "layer-check: unknown option " << option << "\n" << usage;
                return 2;
            }
        }
        const LayerSteps steps = LayerStepsOf(stepArguments);
        LayerCheckResult result = CheckLayerOrder(root, steps, folders);
        std::sort(result.findings.begin(), result.findings.end());
        for (const std::string& finding : result.findings) {
            std::cout << finding << "\n";
        }
        if (!result.findings.empty()) {
            std::cout << result.findings.size()
                      << " include(s) against the layer order: " << Joined(steps.layers) << "\n";
            return 1;
        }
        std::cout << "Layer order kept by " << result.filesRead
                  << " files: " << Joined(steps.layers) << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "layer-check: " << error.what() << "\n";
        return 2;
    }
}
