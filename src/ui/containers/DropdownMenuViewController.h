#pragma once

#include "platform/views/GestureRecognizer.h"
#include "platform/views/Image.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QColor>
#include <QStringList>
#include <concepts>
#include <optional>
#include <typeindex>

namespace platform {
class Button;
}

// A menu model is a type whose static operations name the rows and describe each; no instance
// is ever made. A row is the model's own identifier text.
template <typename T>
concept DropdownMenuModelProtocol = requires(const QString &row) {
    { T::menuRows() } -> std::convertible_to<QStringList>;
    { T::titleByRow(row) } -> std::convertible_to<QString>;
    { T::iconByRow(row) } -> std::convertible_to<platform::Image>;
    { T::iconTintColorByRow(row) } -> std::convertible_to<QColor>;
    { T::shouldResizeImageByRow(row) } -> std::convertible_to<bool>;
    { T::accessoryTypeForRow(row) } -> std::convertible_to<platform::TableViewCell::AccessoryType>;
};

// The operations of one model type, and the type itself for comparing models.
struct DropdownMenuModel {
    std::type_index type;
    QStringList (*menuRows)();
    QString (*titleByRow)(const QString &);
    platform::Image (*iconByRow)(const QString &);
    QColor (*iconTintColorByRow)(const QString &);
    bool (*shouldResizeImageByRow)(const QString &);
    platform::TableViewCell::AccessoryType (*accessoryTypeForRow)(const QString &);

    template <DropdownMenuModelProtocol T>
    static DropdownMenuModel of()
    {
        return {typeid(T),
                [] { return QStringList(T::menuRows()); },
                [](const QString &row) { return QString(T::titleByRow(row)); },
                [](const QString &row) { return platform::Image(T::iconByRow(row)); },
                [](const QString &row) { return QColor(T::iconTintColorByRow(row)); },
                [](const QString &row) { return bool(T::shouldResizeImageByRow(row)); },
                [](const QString &row) { return platform::TableViewCell::AccessoryType(T::accessoryTypeForRow(row)); }};
    }
};

class DropdownMenuViewControllerDelegate {
public:
    virtual ~DropdownMenuViewControllerDelegate() = default;
    virtual void menuRowSelected(const QString &row) = 0;
    // The menu has started closing.
    virtual void menuClosed() {}
    virtual void menuRowSettingsButtonDidPress(const QString &) {}
    virtual bool shouldShowSettingsButtonForRow(const QString &) { return false; }
};

// A short menu under a browsing screen's navigation bar. On the phone it is a child of the
// owning screen whose table slides down over the screen and closes on a tap beside the rows;
// on the tablet the owner presents it in a popover. Choosing a row only reports it: closing is
// the owner's.
class DropdownMenuViewController : public FVBaseViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public platform::GestureRecognizerDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("DropdownMenuViewControllerStoryboardIdentifier");
    static constexpr double rowHeight = 56;
    static constexpr double slideSeconds = 0.3;

    explicit DropdownMenuViewController(QObject *parent = nullptr);
    ~DropdownMenuViewController() override;

    const std::optional<DropdownMenuModel> &dropdownMenuModel() const { return m_model; }
    // Another model type replaces the rows and reloads; the same type again does nothing.
    void setDropdownMenuModel(const DropdownMenuModel &model);
    template <DropdownMenuModelProtocol T>
    void setDropdownMenuModel()
    {
        setDropdownMenuModel(DropdownMenuModel::of<T>());
    }
    QStringList menuRows() const { return m_menuRows; }
    DropdownMenuViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(DropdownMenuViewControllerDelegate *delegate) { m_delegate = delegate; }
    bool isShown() const { return m_isShown; }
    void setIsShown(bool shown) { m_isShown = shown; }

    // The phone's way: slides the rows down over `controller`'s view. Showing a menu that is
    // already shown does nothing.
    void showInController(platform::ViewController *controller, bool animated);
    void closeAnimated(bool animated);
    void enableUserInteraction();
    void disableUserInteraction();
    void deselectSelectedRow();
    void reloadData();
    void settingsButtonDidPress(platform::Button *button);
    void tableViewGestureTap(platform::GestureRecognizer *recognizer);

    // Where the table's top stands: 0 when open, minus its height when hidden.
    double tableViewTopSpace() const { return m_topSpace; }

    void applicationThemeDidChange() override;

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_menuRows.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override
    {
        return rowHeight;
    }
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    bool isOnRow(platform::GestureRecognizer *recognizer) const;
    void placeTable();

    std::optional<DropdownMenuModel> m_model;
    QStringList m_menuRows;
    DropdownMenuViewControllerDelegate *m_delegate = nullptr;
    bool m_isShown = false;
    double m_topSpace = 0;
    platform::GestureRecognizer *m_tap = nullptr;
};
