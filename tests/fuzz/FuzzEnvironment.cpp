#include "FuzzEnvironment.h"

#include "platform/foundation/LogDiscard.h"
#include "platform/foundation/Paths.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace filvano::fuzz {

void prepareEnvironment()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Lives as long as the process; the folder goes with it.
        static QTemporaryDir root;
        platform::Paths::setDataRoot(root.path());
        platform::setLogDiscarded(true);
    });
}

void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n%s\n", what, detail.constData());
    std::abort();
}

} // namespace filvano::fuzz
