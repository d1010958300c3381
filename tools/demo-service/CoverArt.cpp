#include "CoverArt.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

QByteArray drawCover(const QString &title, const QString &subtitle, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const int hue = int(qHash(title) % 360);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height);
    background.setColorAt(0, QColor::fromHsv(hue, 170, 230));
    background.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 220, 70));
    painter.fillRect(image.rect(), background);

    // A few rings give every cover its own shape.
    painter.setPen(QPen(QColor(255, 255, 255, 60), width / 40.0));
    const int rings = 2 + int(qHash(title, 7) % 4);
    for (int i = 0; i < rings; ++i) {
        const int radius = width / 5 + i * width / 9;
        painter.drawEllipse(QPoint(width * 2 / 3, height / 3), radius, radius);
    }

    QFont titleFont;
    titleFont.setBold(true);
    titleFont.setPixelSize(width / 8);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    const QRect titleArea(width / 14, height / 2, width - width / 7, height * 3 / 8);
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);

    const QRect band(0, height - height / 9, width, height / 9);
    painter.fillRect(band, QColor(0, 0, 0, 150));
    QFont bandFont;
    bandFont.setPixelSize(band.height() / 2);
    painter.setFont(bandFont);
    painter.drawText(band, Qt::AlignCenter, subtitle);
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}
