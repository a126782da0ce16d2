/*
 * Finds a source text's include directives. Splice first joins backslash-newline lines and
 * records, for each remaining character, the file line it came from. CommentBlanker then
 * overwrites comments and raw-string bodies with spaces in place, keeping newlines, so text length
 * and the lineOf indexes stay aligned. IncludeDirectivesOf cuts the blanked text at newlines and
 * hands each line to ReadIncludeLine. Each accepted directive takes the line of its first
 * character. Splicing must come first, so a directive or comment continued by a backslash is read
 * whole.
 */
#include "layers/IncludeDirectives.h"

#include <cctype>
#include <cstddef>

namespace {

bool IsIdentifierCharacter(char c) {
    // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The text with every backslash-newline taken out, and for each character left the line of the
// file it came from.
struct SplicedText {
    std::string text;
    std::vector<int> lineOf;
};

SplicedText Splice(const std::string& source) {
    SplicedText spliced;
    spliced.text.reserve(source.size());
    spliced.lineOf.reserve(source.size());
    int line = 1;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\\') {
            std::size_t next = i + 1;
            if (next < source.size() && source[next] == '\r') {
                ++next;
            }
            if (next < source.size() && source[next] == '\n') {
                i = next;
                ++line;
                continue;
            }
        }
        spliced.text.push_back(source[i]);
        spliced.lineOf.push_back(line);
        if (source[i] == '\n') {
            ++line;
        }
    }
    return spliced;
}

// Replaces every comment by blanks (keeping its line breaks), leaving string, character and raw
// string literals and numbers with digit separators as they are, so positions stay as they were.
class CommentBlanker {
public:
    // Keeps a reference and edits that string in place. The string must outlive Run.
    explicit CommentBlanker(std::string& text) : text_(text) {}

    void Run() {
        std::size_t i = 0;
        while (i < text_.size()) {
            const char c = text_[i];
            const char next = i + 1 < text_.size() ? text_[i + 1] : '\0';
            // Comment openers are tested before quotes, and raw strings before plain ones, because
            // R"( must not be read as an ordinary string. A digit counts as the start of a number
            // only when no identifier character precedes it, so digits inside names like x1 are
            // passed over one by one.
            if (c == '/' && next == '/') {
                i = BlankLineComment(i);
            } else if (c == '/' && next == '*') {
                i = BlankBlockComment(i);
            } else if (c == '"' && StartsRawString(i)) {
                i = SkipRawString(i);
            } else if (c == '"' || c == '\'') {
                i = SkipQuoted(i, c);
            } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 &&
                       (i == 0 || !IsIdentifierCharacter(text_[i - 1]))) {
                i = SkipNumber(i);
            } else {
                ++i;
            }
        }
    }

private:
    std::size_t BlankLineComment(std::size_t i) {
        // Stops at the newline without blanking it, so the line split still sees it. The return
        // value is that newline's index.
        while (i < text_.size() && text_[i] != '\n') {
            text_[i++] = ' ';
        }
        return i;
    }

    std::size_t BlankBlockComment(std::size_t i) {
        text_[i] = text_[i + 1] = ' ';
        i += 2;
        while (i < text_.size()) {
            if (text_[i] == '*' && i + 1 < text_.size() && text_[i + 1] == '/') {
                text_[i] = text_[i + 1] = ' ';
                return i + 2;
            }
            if (text_[i] != '\n') {
                text_[i] = ' ';
            }
            ++i;
        }
        return i;
    }

    // R"delimiter( ... )delimiter", also with the u8, u, U and L prefixes.
    bool StartsRawString(std::size_t quote) const {
        // Walks back over identifier characters before the R and accepts only an empty prefix or
        // one of the four listed. For example, u8R" passes with prefix "u8", while fooR" gives
        // "foo" and is read as a plain string.
        if (quote == 0 || text_[quote - 1] != 'R') {
            return false;
        }
        std::size_t start = quote - 1;
        while (start > 0 && IsIdentifierCharacter(text_[start - 1])) {
            --start;
        }
        const std::string prefix = text_.substr(start, quote - 1 - start);
        return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
    }

    // Its lines are blanked too: a line inside it that looks like a directive is none.
    std::size_t SkipRawString(std::size_t quote) {
        const std::size_t open = text_.find('(', quote + 1);
        // Without a "(" before the next newline this is no raw string, so only the quote is
        // consumed and scanning resumes after it.
        if (open == std::string::npos || text_.find('\n', quote + 1) < open) {
            return quote + 1;
        }
        // For R"xy(...)xy" the closing sequence is )xy". Only the body after "(" is blanked, and
        // an unterminated body is blanked to the end.
        const std::string end = ")" + text_.substr(quote + 1, open - quote - 1) + "\"";
        std::size_t close = text_.find(end, open + 1);
        if (close == std::string::npos) {
            close = text_.size();
        }
        for (std::size_t i = open + 1; i < close; ++i) {
            if (text_[i] != '\n') {
                text_[i] = ' ';
            }
        }
        return close == text_.size() ? close : close + end.size();
    }

    std::size_t SkipQuoted(std::size_t i, char quote) const {
        ++i;
        while (i < text_.size() && text_[i] != quote && text_[i] != '\n') {
            // An escape skips two characters, so \" does not end the literal. A newline ends an
            // unterminated literal without consuming it.
            i += text_[i] == '\\' ? 2 : 1;
        }
        return i < text_.size() && text_[i] == quote ? i + 1 : i;
    }

    // A number, where ' separates digits (1'000) rather than opening a character literal.
    std::size_t SkipNumber(std::size_t i) const {
        while (i < text_.size()) {
            const char c = text_[i];
            const char next = i + 1 < text_.size() ? text_[i + 1] : '\0';
            // Identifier characters and dots cover hex digits, suffixes and fractions. A quote
            // followed by an identifier character is skipped with it, so 1'000 is read as one
            // number. A sign is consumed only straight after e, E, p or P, as in 1e+5 or 0x1p-3.
            // text_[i - 1] is always valid here because a number starts with a digit.
            if (IsIdentifierCharacter(c) || c == '.') {
                ++i;
            } else if (c == '\'' && IsIdentifierCharacter(next)) {
                i += 2;
            } else if ((c == '+' || c == '-') &&
                       std::string("eEpP").find(text_[i - 1]) != std::string::npos) {
                ++i;
            } else {
                break;
            }
        }
        return i;
    }

    std::string& text_;
};

std::size_t SkipBlanks(const std::string& line, std::size_t i) {
    // Skips only horizontal blanks, so a scan never crosses into the next line.
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' ||
                               line[i] == '\f' || line[i] == '\v')) {
        ++i;
    }
    return i;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = SkipBlanks(text, 0);
    std::size_t last = text.size();
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])) != 0) {
        --last;
    }
    return text.substr(first, last - first);
}

// The directive of one line when it includes a file.
bool ReadIncludeLine(const std::string& line, IncludeDirective& directive) {
    // Accepts "#" or its digraph "%:", optional blanks, and then one of include, include_next or
    // import. Any other directive or plain code returns false.
    std::size_t i = SkipBlanks(line, 0);
    if (line.compare(i, 1, "#") == 0) {
        i += 1;
    } else if (line.compare(i, 2, "%:") == 0) {
        i += 2;
    } else {
        return false;
    }
    i = SkipBlanks(line, i);
    std::size_t nameEnd = i;
    while (nameEnd < line.size() && IsIdentifierCharacter(line[nameEnd])) {
        ++nameEnd;
    }
    const std::string name = line.substr(i, nameEnd - i);
    if (name != "include" && name != "include_next" && name != "import") {
        return false;
    }
    const std::string operand = Trimmed(line.substr(nameEnd));
    // A quoted operand needs a closing quote and an angled one a closing ">". Anything else, for
    // example HIGH_HEADER or an unclosed "a.h, is taken as Computed with the whole trimmed
    // operand.
    const char close = operand.empty()          ? '\0'
                       : operand.front() == '"' ? '"'
                       : operand.front() == '<' ? '>'
                                                : '\0';
    const std::size_t closing = close != '\0' ? operand.find(close, 1) : std::string::npos;
    if (closing != std::string::npos) {
        directive.form =
            close == '"' ? IncludeDirective::Form::Quoted : IncludeDirective::Form::Angled;
        directive.operand = operand.substr(1, closing - 1);
    } else {
        directive.form = IncludeDirective::Form::Computed;
        directive.operand = operand;
    }
    for (const char c : Trimmed(line)) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!blank || (!directive.text.empty() && directive.text.back() != ' ')) {
            directive.text.push_back(blank ? ' ' : c);
        }
    }
    return true;
}

} // namespace

std::vector<IncludeDirective> IncludeDirectivesOf(const std::string& source) {
    SplicedText spliced = Splice(source);
    CommentBlanker(spliced.text).Run();
    std::vector<IncludeDirective> directives;
    std::size_t start = 0;
    while (start < spliced.text.size()) {
        std::size_t end = spliced.text.find('\n', start);
        if (end == std::string::npos) {
            end = spliced.text.size();
        }
        IncludeDirective directive;
        if (ReadIncludeLine(spliced.text.substr(start, end - start), directive)) {
            // start is always below the text size here, so lineOf has an entry for it. Empty lines
            // never reach this point because ReadIncludeLine rejects them.
            directive.line = spliced.lineOf[start];
            directives.push_back(std::move(directive));
        }
        start = end + 1;
    }
    return directives;
}
