#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace filvano::fuzz {

// Quiet logging and a private temporary data root, set up once per process: a target must
// never write beside the user's files, and a log line per input would drown the fuzzer.
void prepareEnvironment();

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A broken invariant: stops the run so the fuzzer saves the input.
[[noreturn]] void fail(const char *what, const QByteArray &detail = {});

} // namespace filvano::fuzz
