#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

// The size rules of contributed posters and backdrops: none when a picture passes, else the
// message that tells the user why not.
namespace ContributionImageChecks {

// At least 500 pixels high, height / width from 1.41 to 1.57 inclusive.
std::optional<QString> posterProblem(const QSize &size);
// Exactly one of backdropSizes(), landscape.
std::optional<QString> backdropProblem(const QSize &size);
QList<QSize> backdropSizes();

} // namespace ContributionImageChecks
