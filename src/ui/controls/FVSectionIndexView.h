#pragma once

#include "platform/views/Label.h"
#include "platform/views/View.h"

#include <QList>
#include <QStringList>
#include <functional>

// The themed index strip beside long lists and the cover wall: titles spread evenly over its
// height; sliding a finger over it reports each new index once, and scrolling is the owner's.
class FVSectionIndexView : public platform::View {
    Q_OBJECT
public:
    using Callback = std::function<void(int index)>;

    explicit FVSectionIndexView(QWidget *parent = nullptr);

    QStringList indexes() const { return m_indexes; }
    // An equal list keeps the labels as they are.
    void setIndexes(const QStringList &indexes);
    const QList<platform::Label *> &labels() const { return m_labels; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    int currentIndex() const { return m_currentIndex; }
    // Negative, unchanged or out-of-range indexes are ignored; others are reported.
    void setCurrentIndex(int index);
    double indexHeight() const { return m_indexHeight; }
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isWallMode() const { return m_isWallMode; }
    void setIsWallMode(bool wallMode);
    void setupThemeColors();

    void layoutSubviews() override;
    // Pans around it (the side menu's) never take its touches.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *) override { return false; }
    void touchesBegan(const platform::Touch &touch) override;
    void touchesMoved(const platform::Touch &touch) override;
    void touchesEnded(const platform::Touch &touch) override;
    void touchesCancelled(const platform::Touch &touch) override;

private:
    void endTracking();

    QStringList m_indexes;
    QList<platform::Label *> m_labels;
    Callback m_callback;
    int m_currentIndex = -1;
    double m_indexHeight = 0;
    bool m_highlighted = false;
    bool m_isWallMode = false;
};
