#pragma once

#include "platform/views/CollectionViewCell.h"

// Themed collection item: coloured once when made, in the current theme unless given one.
class BaseCollectionViewCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit BaseCollectionViewCell(QWidget *parent = nullptr);

    QString applicationThemeInternal() const { return m_theme; }
    void setApplicationThemeInternal(const QString &theme) { m_theme = theme; }
    // The own theme, else the current one, else the black theme when none is stored.
    QString themeInEffect() const;

    // Subclasses call the base first, then colour their own views.
    virtual void applyTheme();

private:
    QString m_theme;
};
