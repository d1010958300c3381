#pragma once

#include "ui/controls/FVInfinityScrollView.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {
class View;
class ViewController;
} // namespace platform

// The store type a movie or TV series search adds its titles as: the catalogue's movie types,
// the default types and the user's own, sorted, on the type strips ("None" first), and the
// editor that adds a type of the user's own. The chosen type lives in the title defaults.
class TitleSearchStoreTypes : public QObject,
                              public FVinfinityScrollViewDataSource,
                              public FVinfinityScrollViewDelegate {
    Q_OBJECT
public:
    // What the types ask of the search screen.
    struct Host {
        // The editor is pushed on its navigation controller.
        platform::ViewController *screen = nullptr;
        // The chosen type changed: the labels say so again.
        std::function<void()> typeChanged;
    };

    explicit TitleSearchStoreTypes(Host host);
    ~TitleSearchStoreTypes() override;

    // The strips show the types and pick one.
    void setStrips(const QList<FVInfinityScrollView *> &strips);
    // The types once the view has loaded; a stored type the lists lack counts as the user's own.
    void loadTypes();
    QStringList awailableTypes() const { return m_awailableTypes; }
    QStringList customTypes() const { return m_customTypes; }
    void addTypeButtonDidPress();

    std::optional<int> numberOfViewsInScrollView(FVInfinityScrollView *scrollView) override;
    platform::View *scrollViewViewForIndex(FVInfinityScrollView *scrollView, int index) override;
    std::optional<int> currentViewIndexInScrollView(FVInfinityScrollView *scrollView) override;
    void scrollViewDidSelectViewWithIndex(FVInfinityScrollView *scrollView, int index) override;

private:
    void generateAwailableTypes();
    void reloadPickers(FVInfinityScrollView *except = nullptr);

    Host m_host;
    QList<FVInfinityScrollView *> m_strips;
    QStringList m_awailableTypes;
    QStringList m_customTypes;
};
