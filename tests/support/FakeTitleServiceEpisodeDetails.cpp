#include "FakeTitleService.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

// The episode loads of the episode details screen ("LoadEpisodeWithPersonalDataAndImage",
// "LoadEpisodeImage") are answered by the record commands from the catalogue; what the service
// adds for them are the episode images. An episode's image is a still of the episode, so the
// images its "Images" element names are served as landscape pictures.

namespace filvano::test {

namespace {

QByteArray episodeStill(const QString &name)
{
    QImage image(320, 180, QImage::Format_RGB32);
    const int hue = int(qHash(name) % 360);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 235));
    sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 200, 90));
    painter.fillRect(image.rect(), sky);
    // A horizon, so a still is told from a cover at a glance.
    painter.fillRect(QRect(0, image.height() * 2 / 3, image.width(), image.height() / 3), QColor::fromHsv((hue + 180) % 360, 90, 60));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

} // namespace

void FakeTitleService::serveEpisodeImages()
{
    const QString prefix = imageUrl({});
    for (const Node &serie : m_series)
        for (const Node &list : serie.children) {
            if (list.name != QLatin1String("Episodes"))
                continue;
            for (const Node &episode : list.children)
                for (const Node &images : episode.children) {
                    if (images.name != QLatin1String("Images"))
                        continue;
                    for (const Node &image : images.children) {
                        const QString file = image.attribute(QStringLiteral("File"));
                        if (file.startsWith(prefix))
                            addImage(file.mid(prefix.size()), episodeStill(file.mid(prefix.size())));
                    }
                }
        }
}

} // namespace filvano::test
