/*
 * Tests readServerPassword with input read from a temporary file. PAVILO_DB_PASSWORD takes
 * precedence over typed input; without it, only the first line is read, the line ending is dropped
 * and UTF-8 is decoded. An empty line gives an empty password, and no input at all gives no value.
 */
#include "datastore/PasswordInput.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::unique_ptr<std::FILE, FileCloser> inputOf(const char* text) {
    // The text is written, then rewound so the reader starts at the first byte; closing a tmpfile
    // also removes it.
    std::FILE* file = std::tmpfile();
    std::fputs(text, file);
    std::rewind(file);
    return std::unique_ptr<std::FILE, FileCloser>(file);
}

TEST(PasswordInput, TheEnvironmentComesFirst) {
    qputenv("PAVILO_DB_PASSWORD", "from environment");
    const auto input = inputOf("typed\n");
    EXPECT_EQ(readServerPassword(input.get()), QStringLiteral("from environment"));
    // Unset again so the other tests read from their input.
    qunsetenv("PAVILO_DB_PASSWORD");
}

TEST(PasswordInput, ReadsOneLineOfInput) {
    qunsetenv("PAVILO_DB_PASSWORD");
    struct Case {
        const char* input;
        std::optional<QString> password;
    };
    const Case cases[] = {
        {"s3cret word\nnext line\n", QStringLiteral("s3cret word")},
        {"windows\r\n", QStringLiteral("windows")},
        {"no newline", QStringLiteral("no newline")},
        {"\n", QString()},
        {"", std::nullopt},
        {"gr\xc3\xbc\xc3\x9f\n", QStringLiteral("gr\u00fc\u00df")},
    };
    for (const Case& c : cases) {
        const auto input = inputOf(c.input);
        EXPECT_EQ(readServerPassword(input.get()), c.password) << c.input;
    }
}

} // namespace
