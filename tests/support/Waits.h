#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace filvano::test {

// What a wait of the test helpers throws when its state never came. GoogleTest catches it in the
// test body, so the test ends there and its TearDown still runs. An ASSERT inside a helper only
// leaves the helper: the test went on against a state it never reached, and failed far from the
// cause or hung in a later wait.
// Where a helper was called from, taken as its default argument: `std::source_location` is not
// there with every compiler CI builds with.
class CallSite {
public:
    static constexpr CallSite current(const char *file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return CallSite(file, line);
    }
    constexpr const char *file_name() const { return m_file; }
    constexpr int line() const { return m_line; }

private:
    constexpr CallSite(const char *file, int line) : m_file(file), m_line(line) {}
    const char *m_file;
    int m_line;
};

class WaitTimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reports the wait at `where` (a helper passes on its caller's line) and ends the test when the
// state was not reached. Only for helpers called from a test body or a SetUp, never from a
// TearDown, a destructor or a block that product code runs.
inline void requireReached(bool reached, const std::string &what,
                           const CallSite &where = CallSite::current())
{
    if (reached)
        return;
    const std::string message = "timed out waiting for " + what;
    ADD_FAILURE_AT(where.file_name(), where.line()) << message;
    throw WaitTimedOut(message);
}

} // namespace filvano::test
