#pragma once

#include <string>
#include <vector>

// The include directives of one C++ source text as the preprocessor sees them: lines joined at
// a backslash-newline, comments taken out, "#" also spelt "%:", and #include_next and #import
// counted as includes.
struct IncludeDirective {
    enum class Form { Quoted, Angled, Computed };
    int line = 0; // where the directive starts in the file, from 1
    Form form = Form::Quoted;
    std::string operand; // the path between the quotes or brackets, or the computed text
    std::string text;    // the directive as written, for messages
};

std::vector<IncludeDirective> IncludeDirectivesOf(const std::string& source);
