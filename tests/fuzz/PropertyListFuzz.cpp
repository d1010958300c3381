#include "FuzzEnvironment.h"

#include "platform/foundation/PropertyList.h"

// A property list that reads is written, and what was written reads back to the same list.
// Compared as written text, so a NaN real still compares equal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using platform::PropertyList;
    filvano::fuzz::prepareEnvironment();
    const auto read = PropertyList::fromData(filvano::fuzz::bytes(data, size));
    if (!read.ok())
        return 0;
    const auto written = PropertyList::toData(read.value());
    if (!written.ok())
        filvano::fuzz::fail("a list that was read cannot be written", written.error().toString().toUtf8());
    const auto reread = PropertyList::fromData(written.value());
    if (!reread.ok())
        filvano::fuzz::fail("a written list does not read back", written.value());
    const auto rewritten = PropertyList::toData(reread.value());
    if (!rewritten.ok() || rewritten.value() != written.value())
        filvano::fuzz::fail("a list read back differs", written.value());
    return 0;
}
