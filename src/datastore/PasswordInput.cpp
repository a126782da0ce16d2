/*
 * Reads a server password from the environment or from one line of input. On a terminal it hides
 * typing with a scoped echo switch, then wipes the raw bytes once they are converted.
 */
#include "datastore/PasswordInput.h"

#include <QByteArray>
#include <termios.h>
#include <unistd.h>

namespace {

// Switches terminal echo off for its lifetime and restores the previous setting.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd) {
        // When the terminal settings cannot be read, nothing is changed and the destructor
        // restores nothing.
        if (tcgetattr(fd_, &saved_) != 0)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH discards input typed ahead, so nothing entered before the prompt becomes part
        // of the password.
        active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (active_)
            tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

std::optional<QByteArray> readLine(std::FILE* input) {
    QByteArray line;
    for (int c = std::fgetc(input); c != EOF; c = std::fgetc(input)) {
        if (c == '\n')
            return line;
        line.append(static_cast<char>(c));
    }
    // Characters ending without a newline are still returned; only input ending with nothing read
    // gives nullopt, while a bare newline gives an empty password.
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

} // namespace

std::optional<QString> readServerPassword(std::FILE* input, std::FILE* prompt) {
    if (qEnvironmentVariableIsSet("PAVILO_DB_PASSWORD"))
        return qEnvironmentVariable("PAVILO_DB_PASSWORD");

    const int fd = fileno(input);
    std::optional<QByteArray> line;
    if (isatty(fd)) {
        std::fputs("Password: ", prompt);
        std::fflush(prompt);
        {
            const EchoOff echoOff(fd);
            line = readLine(input);
        }
        std::fputs("\n", prompt);
    } else {
        line = readLine(input);
    }
    if (!line)
        return std::nullopt;
    // A line ended by CR LF loses its carriage return too.
    if (line->endsWith('\r'))
        line->chop(1);
    QString password = QString::fromUtf8(*line);
    line->fill('\0'); // leave no copy of the secret behind in freed memory
    return password;
}
