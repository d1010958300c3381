/*
 * Paints sample pictures with QPainter and returns each as JPEG bytes. The three drawing functions
 * take the same path: fill an in-memory image with a gradient, add shapes and text on top, end the
 * painter and hand the image to one shared encoder. Colours and the varying shapes come from
 * hashes of the text passed in, not from random numbers, so repeated calls in a run give the same
 * drawing. No state is kept between calls.
 */
#include "CoverArt.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace {

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

} // namespace

QByteArray drawCover(const QString &title, const QString &subtitle, int width, int height, const QString &variant)
{
    // A new QImage has undefined pixels; the gradient fill below covers them all.
    QImage image(width, height, QImage::Format_RGB32);
    // The modulo keeps the hue in 0 to 359, the range fromHsv takes.
    const int hue = int(qHash(title + variant) % 360);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height);
    background.setColorAt(0, QColor::fromHsv(hue, 170, 230));
    // The second hue wraps round the colour circle: 350 + 40 becomes 30.
    background.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 220, 70));
    painter.fillRect(image.rect(), background);

    // A few rings give every cover its own shape.
    painter.setPen(QPen(QColor(255, 255, 255, 60), width / 40.0));
    // Gives 2 to 5 rings. The seed 7 matters: 360 is a multiple of 4, so the unseeded hash would
    // tie the count to the hue.
    const int rings = 2 + int(qHash(title + variant, 7) % 4);
    for (int i = 0; i < rings; ++i) {
        const int radius = width / 5 + i * width / 9;
        painter.drawEllipse(QPoint(width * 2 / 3, height / 3), radius, radius);
    }

    QFont titleFont;
    titleFont.setBold(true);
    titleFont.setPixelSize(width / 8);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    // At 280 x 400 this spans y 200 to 350, ending above the band, which starts at 356.
    const QRect titleArea(width / 14, height / 2, width - width / 7, height * 3 / 8);
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);

    const QRect band(0, height - height / 9, width, height / 9);
    painter.fillRect(band, QColor(0, 0, 0, 150));
    QFont bandFont;
    bandFont.setPixelSize(band.height() / 2);
    painter.setFont(bandFont);
    painter.drawText(band, Qt::AlignCenter, subtitle);
    // Painting must be finished before the image is encoded.
    painter.end();
    return jpeg(image);
}

QByteArray drawEpisodeStill(const QString &title, const QString &subtitle, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const int hue = int(qHash(title) % 360);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor::fromHsv(hue, 110, 240));
    sky.setColorAt(0.65, QColor::fromHsv((hue + 25) % 360, 160, 200));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 220, 60));
    painter.fillRect(image.rect(), sky);

    // A sun and a line of hills: every episode its own place and time of day.
    const int sunX = width / 5 + int(qHash(title, 3) % uint(width * 3 / 5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 245, 220, 200));
    // At width 640 the centre lies between x 128 and 511.
    painter.drawEllipse(QPoint(sunX, height / 3), height / 9, height / 9);
    QPolygon hills;
    hills << QPoint(0, height);
    // 3 to 6 steps, so 4 to 7 ridge points including both edges. At height 360 they lie between y
    // 216 and 287; a height below 5 would make the modulo divide by zero.
    const int peaks = 3 + int(qHash(title, 11) % 4);
    for (int i = 0; i <= peaks; ++i)
        hills << QPoint(width * i / peaks, height * 3 / 5 + int(qHash(title, uint(i)) % uint(height / 5)));
    hills << QPoint(width, height);
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 90, 70));
    painter.drawPolygon(hills);

    QFont tagFont;
    tagFont.setBold(true);
    tagFont.setPixelSize(height / 14);
    painter.setFont(tagFont);
    // Well inside the top edge: a wide header fills itself with the still and cuts its top off.
    const QRect tag(width / 40, height / 5, width / 4, height / 10);
    painter.setBrush(QColor(0, 0, 0, 120));
    // The pen is still off, so the tag gets no outline; the text needs it back.
    painter.drawRoundedRect(tag, 6, 6);
    painter.setPen(Qt::white);
    painter.drawText(tag, Qt::AlignCenter, subtitle);
    painter.end();
    return jpeg(image);
}

QByteArray drawPortrait(const QString &name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const int hue = int(qHash(name) % 360);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height);
    background.setColorAt(0, QColor::fromHsv(hue, 90, 235));
    background.setColorAt(1, QColor::fromHsv(hue, 150, 150));
    painter.fillRect(image.rect(), background);

    const QColor figure = QColor::fromHsv((hue + 180) % 360, 60, 70);
    painter.setPen(Qt::NoPen);
    painter.setBrush(figure);
    const double head = width * 0.36;
    painter.drawEllipse(QRectF((width - head) / 2, height * 0.18, head, head * 1.15));
    // Runs to 1.12 times the height, so the lower rounded corners fall outside the picture.
    painter.drawRoundedRect(QRectF(width * 0.14, height * 0.62, width * 0.72, height * 0.5), width * 0.3, width * 0.3);

    QString initials;
    // Skipping empty parts keeps front() valid when spaces are doubled.
    for (const QString &part : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        initials += part.front().toUpper();
    QFont font;
    font.setBold(true);
    font.setPixelSize(height / 9);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 220));
    // Four names giving "AMDV" show as "AMD".
    painter.drawText(QRectF(0, height * 0.72, width, height * 0.2), Qt::AlignCenter, initials.left(3));
    painter.end();
    return jpeg(image);
}
