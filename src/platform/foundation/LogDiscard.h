#pragma once

namespace platform {

// Drops every line logLine is given before it is scrubbed or written: for runs where nobody
// reads the log and scrubbing each line would cost more than the work itself (fuzzing).
void setLogDiscarded(bool discarded);

} // namespace platform
