#pragma once

#include <QVariantMap>

// A job from the same source already exists on the home server ("exists"): asks whether to
// overwrite it and, on "Overwrite", sends the command again with "override" "true", not
// silent and without completion.
void askToOverwriteJob(int command, const QVariantMap &params);
