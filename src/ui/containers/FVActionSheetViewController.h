#pragma once

#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <limits>

enum class FVActionSheetButtonType { FVActionSheetButtonTypeDefault = 0, FVActionSheetButtonTypeCancel = 1,
                                     FVActionSheetButtonTypeDestructive = 2 };
enum class FVActionSheetMode { FVActionSheetModeDefault = 0, FVActionSheetModeSingleChoice = 1 };
enum class FVActionSheetStyle { FVActionSheetStyleSheet = 0, FVActionSheetStylePopover = 1 };

// The one action sheet: titled choices, an optional heading and a separate cancel button. On a
// phone it slides up over a dimmed screen in the window's action-sheet level; on a tablet it is
// a popover. The callback gets one index per closing: a row, cancelButtonIndex(), or NSNotFound
// when a sheet without a cancel button was cancelled. A shown sheet is owned by the view layer
// and goes once it has closed; callers keep a QPointer.
class FVActionSheetViewController : public FVBaseViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::PopoverPresentationDelegate {
    Q_OBJECT
public:
    static constexpr qint64 NSNotFound = std::numeric_limits<qint64>::max();
    static constexpr double rowHeight = 44;
    using Callback = std::function<void(qint64 buttonIndex)>;
    using Arrows = platform::PopoverPresentation::ArrowDirections;

    FVActionSheetViewController(const QString &title, const QString &cancelButtonTitle,
                                const QString &destructiveButtonTitle, const QStringList &otherButtonTitles,
                                Arrows popoverPermittedArrowDirection, FVActionSheetMode mode,
                                FVActionSheetStyle actionSheetStyle, const QSizeF &preferredContentSize,
                                Callback callback, QObject *parent = nullptr);
    FVActionSheetViewController(const QString &title, const QString &cancelButtonTitle,
                                const QString &destructiveButtonTitle, const QStringList &otherButtonTitles,
                                FVActionSheetMode mode = FVActionSheetMode::FVActionSheetModeDefault,
                                Callback callback = {}, QObject *parent = nullptr);
    ~FVActionSheetViewController() override;

    // Builds a sheet and shows it at once; style by device unless given.
    static FVActionSheetViewController *currentActionSheetWithTitle(
        const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
        const QStringList &otherButtonTitles, platform::ViewController *presentationController,
        platform::View *sourceView, const QRectF &sourceRect, Callback callback,
        FVActionSheetMode mode = FVActionSheetMode::FVActionSheetModeDefault,
        Arrows popoverPermittedArrowDirection = platform::PopoverPresentation::ArrowUp);
    static FVActionSheetViewController *currentActionSheetWithTitle(
        const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
        const QStringList &otherButtonTitles, platform::ViewController *presentationController,
        platform::View *sourceView, const QRectF &sourceRect, FVActionSheetMode mode,
        Arrows popoverPermittedArrowDirection, FVActionSheetStyle actionSheetStyle, Callback callback);
    static FVActionSheetStyle styleByDevice();

    // A null source view shows nothing.
    void showFromController(platform::ViewController *controller, platform::View *sourceView, const QRectF &sourceRect,
                            bool animated, std::function<void()> presentationCompletion = {});
    // A popover anchored at a bar item; a sheet covers the whole window.
    void showFromController(platform::ViewController *controller, platform::BarButtonItem *item, bool animated,
                            std::function<void()> presentationCompletion = {});
    // The one closing path. A request while the sheet is already closing does nothing.
    void dismissWithClickedButtonIndex(qint64 buttonIndex, bool animated);
    void cancelButtonDidTouch();

    qint64 cancelButtonIndex() const;
    qint64 destructiveButtonIndex() const;
    // Whether `index`, handed to the callback of `sheet` (null once it is gone), names one of its
    // other buttons: not NSNotFound, Cancel or the destructive button.
    static bool choseOtherButton(const FVActionSheetViewController *sheet, qint64 index);
    QString buttonTitleAtIndex(qint64 index) const;
    bool isVisible() const;
    void updateTitle(const QString &title);
    void deselectRowIfNeeded(bool animated);
    QSizeF calculateOptionsContainerViewSizeWithWidth(double width);

    QString actionTitle() const { return m_actionTitle; }
    QString cancelTitle() const { return m_cancelTitle; }
    // One section of row entries: "title" and "type".
    QList<QVariantList> content() const { return m_content; }
    FVActionSheetMode mode() const { return m_mode; }
    FVActionSheetStyle actionSheetStyle() const { return m_style; }
    Arrows popoverPermittedArrowDirectionForBarButton() const { return m_arrows; }
    qint64 selectedButtonIndex() const { return m_selectedButtonIndex; }
    bool shouldHideOnSelect() const { return m_shouldHideOnSelect; }
    void setShouldHideOnSelect(bool hide) { m_shouldHideOnSelect = hide; }
    bool hasCancelButton() const;

    // The overlay the sheet shows in while shown in sheet style; null otherwise.
    platform::View *actionWindow() const { return m_actionWindow; }
    platform::View *backgroundView() const { return m_backgroundView; }
    platform::View *containerView() const { return m_containerView; }
    platform::View *animationContainerView() const { return m_animationContainerView; }
    platform::View *optionsContainerView() const { return m_optionsContainerView; }
    platform::View *cancelContainerView() const { return m_cancelContainerView; }
    platform::Label *actionTitleView() const { return m_actionTitleView; }
    platform::Button *cancelButton() const { return m_cancelButton; }

    void applicationThemeDidChange() override;

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override
    {
        return rowHeight;
    }
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    ModalPresentationStyle adaptivePresentationStyle(platform::PopoverPresentation *) override
    {
        return ModalPresentationStyle::Popover;
    }
    void popoverDidDismiss(platform::PopoverPresentation *) override;

    void touchesBegan(const platform::Touch &touch) override;
    void touchesMoved(const platform::Touch &touch) override;
    void touchesEnded(const platform::Touch &touch) override;
    void touchesCancelled(const platform::Touch &touch) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool cancelByKey() override;

private:
    void addButtonWithTitle(const QString &title, FVActionSheetButtonType type);
    double margin() const;
    // The room the sheet keeps clear at the window's top, where a phone shows its status bar.
    double topLayoutGuideLength() const;
    int rowCount() const;
    void report(qint64 index);
    void reloadRows();
    void showAsPopover(platform::ViewController *controller, platform::View *sourceView, const QRectF &sourceRect,
                       platform::BarButtonItem *item, std::function<void()> completion);
    void showAsSheet(platform::ViewController *controller, platform::View *sourceView,
                     std::function<void()> completion);

    QString m_actionTitle;
    QString m_cancelTitle;
    QList<QVariantList> m_content;
    FVActionSheetMode m_mode;
    FVActionSheetStyle m_style;
    Arrows m_arrows;
    qint64 m_selectedButtonIndex;
    bool m_shouldHideOnSelect = true;
    Callback m_callback;
    bool m_shouldDismiss = false;
    bool m_closing = false;
    bool m_tableScrolls = false;
    bool m_destroying = false;

    QPointer<platform::View> m_actionWindow;
    QPointer<platform::View> m_backgroundView;
    QPointer<platform::View> m_containerView;
    QPointer<platform::View> m_animationContainerView;
    QPointer<platform::View> m_optionsContainerView;
    QPointer<platform::View> m_cancelContainerView;
    QPointer<platform::Label> m_actionTitleView;
    QPointer<platform::Button> m_cancelButton;
};
