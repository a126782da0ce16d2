/*
 * Checks that include directives respect the layer order. Run queues every C++ source found below
 * the root and then takes files from the queue one by one. CheckFile reads each file's directives,
 * resolves each named header the way the compiler would, queues every resolved file below the root
 * (whatever its extension), and records a finding when the header's layer may not be used by the
 * file's layer. seen_ holds canonical paths, so each file is read once even when reached by
 * several routes. A file's layer is the first folder of its path below the root.
 */
#include "layers/LayerCheck.h"

#include "layers/IncludeDirectives.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool IsCppSource(const fs::path& file) {
    static const std::set<std::string> extensions = {
        ".h", ".hh", ".hpp", ".hxx", ".h++", ".inl", ".ipp",  ".tpp", ".tcc", ".inc",
        ".c", ".cc", ".cpp", ".cxx", ".c++", ".cp",  ".cppm", ".ixx", ".mpp", ".in"};
    std::string extension = file.extension().string();
    // The extension is lowercased before lookup, so High.H counts as ".h".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extensions.count(extension) != 0;
}

std::string ReadText(const fs::path& file) {
    // Binary mode keeps carriage returns, which Splice handles itself.
    std::ifstream stream(file, std::ios::binary);
    std::stringstream content;
    content << stream.rdbuf();
    return content.str();
}

// The first folder of a path below the root: the layer a file belongs to.
std::string LayerOf(const fs::path& relative) {
    // For "low/Angled.cpp" the layer is "low". A file lying directly in the root yields its own
    // file name, which no step knows.
    return relative.begin() == relative.end() ? std::string() : relative.begin()->string();
}

bool IsBelow(const fs::path& file, const fs::path& root) {
    const fs::path relative = file.lexically_relative(root);
    // A path outside the root starts with "..", and an empty result means no relative path exists,
    // such as on another drive root. Both count as not below the root.
    return !relative.empty() && *relative.begin() != "..";
}

class LayerChecker {
public:
    LayerChecker(const fs::path& root, const LayerSteps& steps, const IncludeFolders& folders)
        : root_(fs::weakly_canonical(root)), steps_(steps), folders_(folders) {}

    LayerCheckResult Run() {
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            if (entry.is_regular_file() && IsCppSource(entry.path())) {
                Enqueue(entry.path());
            }
        }
        while (!queue_.empty()) {
            const fs::path file = queue_.front();
            queue_.pop_front();
            CheckFile(file);
        }
        // Counts both the scanned sources and every file reached only through an include.
        result_.filesRead = static_cast<int>(seen_.size());
        return result_;
    }

private:
    void Enqueue(const fs::path& file) {
        const fs::path canonical = fs::weakly_canonical(file);
        if (seen_.insert(canonical).second) {
            queue_.push_back(canonical);
        }
    }

    void CheckFile(const fs::path& file) {
        const fs::path relative = file.lexically_relative(root_);
        const std::string own = LayerOf(relative);
        const std::string name = (root_ / relative).string();
        // A file of an unknown layer gets one finding, and its includes are not read.
        if (!steps_.Knows(own)) {
            result_.findings.push_back(name + ": folder " + own + " has no place in PAVILO_LAYERS");
            return;
        }
        for (const IncludeDirective& directive : IncludeDirectivesOf(ReadText(file))) {
            const std::string where = name + ":" + std::to_string(directive.line) + ": ";
            if (directive.form == IncludeDirective::Form::Computed) {
                result_.findings.push_back(where + own +
                                           "/ names a header through a macro, which the layer "
                                           "check cannot follow; write its path: " +
                                           directive.text);
                continue;
            }
            const std::optional<fs::path> included = Resolve(directive, file.parent_path(), own);
            if (!included || !IsBelow(*included, root_)) {
                continue; // a header of the system or of a library
            }
            // The included file is queued before its layer is judged, so it is still checked even
            // when this include is reported. An included file of an unknown layer is not reported
            // here but when it is checked itself.
            Enqueue(*included);
            const std::string layer = LayerOf(included->lexically_relative(root_));
            if (steps_.Knows(layer) && !steps_.MayUse(own, layer)) {
                result_.findings.push_back(where + own + "/ may not include " + layer +
                                           "/, which is not below it: " + directive.text);
            }
        }
    }

    // The file the compiler takes: a quoted name is looked for beside the including file
    // first; then, for both forms, in the include folders in their order.
    std::optional<fs::path> Resolve(const IncludeDirective& directive, const fs::path& folder,
                                    const std::string& layer) const {
        // The root is searched right after the including file's folder. So, from low/,
        // "high/High.h" or "./high/High.h" resolves to root/high/High.h. The first regular file
        // found wins, and the error_code overload keeps unreadable paths from throwing.
        std::vector<fs::path> candidates;
        if (directive.form == IncludeDirective::Form::Quoted) {
            candidates.push_back(folder);
        }
        candidates.push_back(root_);
        for (const fs::path& dir : folders_.everyLayer) {
            candidates.push_back(dir);
        }
        if (const auto own = folders_.ofLayer.find(layer); own != folders_.ofLayer.end()) {
            candidates.insert(candidates.end(), own->second.begin(), own->second.end());
        }
        for (const fs::path& dir : candidates) {
            const fs::path candidate = (dir / directive.operand).lexically_normal();
            std::error_code error;
            if (fs::is_regular_file(candidate, error)) {
                return fs::weakly_canonical(candidate);
            }
        }
        return std::nullopt;
    }

    fs::path root_;
    // References to the caller's order and folders, which must outlive the checker.
    const LayerSteps& steps_;
    const IncludeFolders& folders_;
    std::set<fs::path> seen_;
    std::deque<fs::path> queue_;
    LayerCheckResult result_;
};

} // namespace

LayerCheckResult CheckLayerOrder(const fs::path& sourceRoot, const LayerSteps& steps,
                                 const IncludeFolders& folders) {
    return LayerChecker(sourceRoot, steps, folders).Run();
}
