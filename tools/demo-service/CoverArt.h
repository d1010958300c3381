#pragma once

#include <QByteArray>
#include <QString>

// A cover for a sample title, drawn rather than shipped: a colour field from the title's name,
// the title in large type and the format on a band, as a JPEG of `width` x `height` pixels.
// A `variant` (an image choice's number and language) gives the same title another drawing.
QByteArray drawCover(const QString &title, const QString &subtitle, int width = 280, int height = 400,
                     const QString &variant = QString());

// An episode's image: a still of the episode rather than a cover, landscape, with the season and
// episode in a corner, as a JPEG of `width` x `height` pixels.
QByteArray drawEpisodeStill(const QString &title, const QString &subtitle, int width = 640, int height = 360);
// A person's photo, drawn: a head and shoulders on a colour field from the name, with the
// initials, as a JPEG of `width` x `height` pixels.
QByteArray drawPortrait(const QString &name, int width = 240, int height = 320);
