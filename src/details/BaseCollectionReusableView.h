#pragma once

#include "platform/views/ReusableView.h"

// Themed base of headers and footers, twin of the themed cell base: coloured once made.
class BaseCollectionReusableView : public platform::ReusableView {
    Q_OBJECT
public:
    explicit BaseCollectionReusableView(QWidget *parent = nullptr) : platform::ReusableView(parent) {}

    QString applicationThemeInternal() const { return m_theme; }
    void setApplicationThemeInternal(const QString &theme) { m_theme = theme; }
    virtual void applyTheme() {}

private:
    QString m_theme;
};
