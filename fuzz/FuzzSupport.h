#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace pavilo::fuzz {

// Starts, once, the offscreen Qt application that fonts, pictures and text documents need,
// with Qt's warnings silenced so that they do not slow the run down.
void startGuiApplication();

// A copy of the fuzzer's bytes, so that a read past their end is caught by the sanitizer.
inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace pavilo::fuzz
