#pragma once

#include <QString>

#include <exception>
#include <string>

namespace pavilo {

// Base of every error the program raises. The class name is what the trace and the
// application-wide error handler report, so each subclass names itself.
class Exception : public std::exception {
public:
    explicit Exception(QString message, QString className = QStringLiteral("Exception"))
        : message_(std::move(message)), className_(std::move(className)),
          utf8_(message_.toStdString()) {}

    const QString& message() const noexcept { return message_; }
    const QString& className() const noexcept { return className_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    QString className_;
    std::string utf8_;
};

// Declares a subclass that reports its own class name.
#define PAVILO_DECLARE_EXCEPTION(Name, Base)                                                       \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        explicit Name(QString message, QString className = QStringLiteral(#Name))                  \
            : Base(std::move(message), std::move(className)) {}                                    \
    };

} // namespace pavilo
