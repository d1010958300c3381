#pragma once

#include "ui/cells/DetailsCollectionViewCell.h"

#include "platform/views/Image.h"

#include <QList>

namespace platform {
class StackView;
}

// The discs row of a disc title: one icon per disc (bonus, digital copy, double sided or plain)
// when they fit the value area, else the number of discs.
class DetailsCollectionViewDiscsCell : public DetailsRowCellBase {
    Q_OBJECT
public:
    explicit DetailsCollectionViewDiscsCell(QWidget *parent = nullptr);

    platform::View *titleContainerView() const { return m_titleContainerView; }
    platform::StackView *discsStackView() const { return m_discsStackView; }

    void configure(const DetailsCollectionViewCellConfigurator &configurator, const DetailsCellOptions &options);
    void prepareForReuse() override;

    DetailsCollectionViewDiscsCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsCollectionViewDiscsCellDelegate *delegate) { m_delegate.set(delegate); }

    // The icon a disc shows; a missing image stops the program.
    static QString iconNameForDisc(const QVariantMap &disc);

protected:
    void sendDeleteRequest() override;
    void layoutValue(const QRectF &area) override;

private:
    void emptyStack();
    // Icons or the count, for the width the value area has now.
    void arrange(double width);

    QList<platform::Image> m_discIcons;
    double m_arrangedWidth = -1;

    platform::View *m_titleContainerView;
    platform::StackView *m_discsStackView;
    WeakDelegate<DetailsCollectionViewDiscsCellDelegate> m_delegate;
};
