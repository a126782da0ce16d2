#pragma once

// What a step ends with, as a person would see it: the message of its error, "(aborted)" for
// a silent refusal, "(done)" when it went through.
#include "platform/core/Exception.h"
#include "platform/dataset/DataSetError.h"

#include <QString>
#include <functional>

namespace pavilo::test {

inline QString failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const pavilo::data::Abort&) {
        return QStringLiteral("(aborted)");
    } catch (const pavilo::Exception& error) {
        return error.message();
    }
    return QStringLiteral("(done)");
}

} // namespace pavilo::test
