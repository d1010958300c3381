#include "platform/foundation/Paths.h"

#include <gtest/gtest.h>

TEST(Paths, SafePathComponents)
{
    struct Case { const char *name; bool safe; };
    const Case cases[] = {
        {"12345.7", true}, {"abc-DEF_09", true}, {"", false}, {".", false}, {"..", false},
        {"a/b", false}, {"../etc", false}, {"a b", false}, {"a\\b", false}, {"abc\n", false}, {"caf\xc3\xa9", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::Paths::isSafePathComponent(QString::fromUtf8(c.name)), c.safe);
    }
}
