#pragma once

#include "platform/views/CollectionViewCell.h"
#include "platform/views/Image.h"
#include "platform/views/TextMeasure.h"

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QSizeF>
#include <QString>

class QEvent;
class QObject;
class QPainter;
class QRectF;

namespace platform {
class ImageView;
class Label;
class LayoutAttributes;
class Registry;
class View;
} // namespace platform

// A title on the cover wall: the cover (a placeholder at half size until it arrives), a
// box-set backdrop behind it, an optional title line under it, the lent-out badge and the
// check mark that pops in and out. The cover's size is set by the wall.
// A wall shows up to two hundred cells and scrolls them all each step, so the cell paints
// all of that itself in one pass: its parts are views kept out of Qt's painting (under a hidden
// holder) that carry the state callers set, and any change to them repaints the cell.
class WallCollectionViewCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    // Both walls, the collection's and a friend's, make the cell by this nib name.
    static inline const QString nibName = QStringLiteral("WallCollectionViewCell");
    static void registerNib(platform::Registry &registry);

    explicit WallCollectionViewCell(QWidget *parent = nullptr);

    platform::Image placeholder() const { return m_placeholder; }
    platform::Image boxSetImage() const { return m_boxSetImage; }
    platform::ImageView *imageView() const { return m_imageView; }
    platform::ImageView *boxSetImageView() const { return m_boxSetImageView; }
    platform::Label *label() const { return m_label; }
    platform::ImageView *lentOutView() const { return m_lentOutView; }
    platform::ImageView *checkedImageView() const { return m_checkedImageView; }
    QSizeF imageSize() const { return m_imageSize; }
    QSizeF lentOutSize() const { return m_lentOutSize; }

    void awakeFromNib();
    // The line under the cover; the label is left alone when it shows the text already.
    void setTitle(const QString &title);
    void prepareForReuse() override;
    // A reused cell placed without a new title shows none.
    void applyLayoutAttributes(const platform::LayoutAttributes &attributes) override;
    void updatePlaceholderWithCoverSize(const QSizeF &coverSize);
    void updateBoxSetImageWithCoverSize(const QSizeF &coverSize);
    void updateImageSizeWithCoverSize(const QSizeF &coverSize);
    void setIsChecked(bool checked, bool animated);
    void setIsLentOut(bool lentOut, bool animated);
    void setupThemeColors();

protected:
    void layoutSubviews() override;
    void draw(QPainter &painter, const QRectF &rect) override;
    bool drawsContent() const override { return true; }
    bool paintsOpaqueBackground() const override { return false; }
    // Shown or hidden parts repaint the cell.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawPart(QPainter &painter, platform::View *part);
    // The part's fill, content and border, as it stands.
    void drawLayers(QPainter &painter, platform::View *part, const QRectF &bounds, double ratio);
    // While covers are made, each cell shows its placeholder step after step: its fill, image and
    // border are drawn once into a bitmap and copied from then on, one blend for three layers.
    // False, and nothing drawn, when the cover view shows anything else.
    bool drawPlaceholderAsOne(QPainter &painter, const QRectF &bounds, double ratio);

    platform::Image m_placeholder;
    platform::Image m_boxSetImage;
    platform::ImageView *m_imageView = nullptr;
    platform::ImageView *m_boxSetImageView = nullptr;
    platform::Label *m_label = nullptr;
    platform::ImageView *m_lentOutView = nullptr;
    platform::ImageView *m_checkedImageView = nullptr;
    // Hidden: holds the parts so that Qt neither paints nor tracks them as widgets on screen.
    platform::View *m_parts = nullptr;
    // The caption's layout, made again only for new text or a new width.
    platform::TextDrawCache m_caption;
    QString m_captionText;
    // Set by a reuse: the old title is cleared only if the cell is placed without a new one.
    bool m_titleStale = false;
    struct PlaceholderLook {
        QSize size;
        double ratio = 0;
        qint64 image = 0;
        QRgb background = 0;
        QRgb border = 0;
        double borderWidth = 0;
        double cornerRadius = 0;
        QRgb tint = 0;
        bool operator==(const PlaceholderLook &) const = default;
    };
    QImage m_placeholderDrawn;
    PlaceholderLook m_placeholderLook;
    QSizeF m_imageSize{93, 130};
    QSizeF m_lentOutSize;
};
