/*
 * Defines the interface's virtual destructor out of line, in one translation unit.
 */
#include "platform/foundation/KeychainBackend.h"

namespace platform {

KeychainBackend::~KeychainBackend() = default;

} // namespace platform
