/*
 * Builds the error value that reports an inconsistency inside the task framework.
 */
#include "service/tasks/TaskManagerError.h"

platform::Error TaskManagerError::internalInconsistencyError(const QString &description)
{
    return platform::Error(domain, InternalInconsistencyError, description);
}
