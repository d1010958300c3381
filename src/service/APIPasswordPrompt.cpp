/*
 * Keeps the process-wide password prompt behind a mutex.
 */
#include "service/APIPasswordPrompt.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex promptMutex;
std::shared_ptr<APIPasswordPrompt> &current()
{
    static std::shared_ptr<APIPasswordPrompt> prompt = std::make_shared<APIPasswordPrompt>();
    return prompt;
}
} // namespace

std::shared_ptr<APIPasswordPrompt> APIPasswordPrompt::shared()
{
    QMutexLocker lock(&promptMutex);
    // The caller gets its own shared reference, so a prompt replaced during use lives until that
    // caller is done.
    return current();
}

void APIPasswordPrompt::setShared(std::shared_ptr<APIPasswordPrompt> prompt)
{
    QMutexLocker lock(&promptMutex);
    current() = prompt ? std::move(prompt) : std::make_shared<APIPasswordPrompt>();
}
