#pragma once

#include <QVariantMap>
#include <functional>

// A job from the same source already exists on the home server ("exists"): asks whether to
// overwrite it and, on "Overwrite", sends the command again with "override" "true", not
// silent and without completion.
void askToOverwriteJob(int command, const QVariantMap &params);
// The same, sending the command again through `send` (command, params) in place of the request.
void askToOverwriteJob(int command, const QVariantMap &params, std::function<void(int, const QVariantMap &)> send);
