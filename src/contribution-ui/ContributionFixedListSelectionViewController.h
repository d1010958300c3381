/*
 * Declares a selection screen that acts as the delegate of its embedded chooser, and three
 * variants that fix the exclusive value in their constructors. The screen stores the last
 * selection after correcting it, and both the next correction and the final record depend on that
 * stored state.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution/model/ContributionSelectRowModelProtocol.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

namespace platform {
class View;
}

// Any number of values of a fixed list, where one exclusive value ("none of these") only stands
// alone: ticking it clears the others, ticking another clears it.
class ContributionFixedListSelectionViewController : public BaseContributionViewController,
                                                     public ContributionChooserViewControllerDelegate {
    Q_OBJECT
public:
    // The value is compared as exact text with the values of the rows, so it has to be the stored
    // value, not a translated caption.
    ContributionFixedListSelectionViewController(QString exclusiveValue, QObject *parent = nullptr);
    ~ContributionFixedListSelectionViewController() override;

    const QString &exclusiveValue() const { return m_exclusiveValue; }
    // Unset until the chooser first reports; after that it may hold an empty list, which means
    // that all ticks were removed.
    const std::optional<ContributionSelectRowModels> &choosedItems() const { return m_choosedItems; }
    ContributionChooserViewController *contributionChooserViewController() const { return m_chooser; }

    // Shares its name with the getter above; this overload is the chooser's callback on a changed
    // selection.
    void contributionChooserViewController(ContributionChooserViewController *chooser,
                                           const ContributionSelectRowModels &choosedItems) override;
    void updateContributeButtonState() override;
    void fillCollectionItem() override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    bool holdsExclusive(const ContributionSelectRowModels &rows) const;
    bool isExclusive(const ContributionSelectRowModelPtr &row) const;

    QString m_exclusiveValue;
    // Besides being the result, this is the previous selection from which the next callback tells
    // which tick is new.
    std::optional<ContributionSelectRowModels> m_choosedItems;
    // Does not own the chooser, and turns null when the chooser is destroyed.
    QPointer<ContributionChooserViewController> m_chooser;
};

class ContributionSelectionDigitalCopyViewController : public ContributionFixedListSelectionViewController {
    Q_OBJECT
public:
    explicit ContributionSelectionDigitalCopyViewController(QObject *parent = nullptr);
};

class ContributionSelectionHighDynamicRangeViewController : public ContributionFixedListSelectionViewController {
    Q_OBJECT
public:
    explicit ContributionSelectionHighDynamicRangeViewController(QObject *parent = nullptr);
};

class ContributionSelectionRegionCodeViewController : public ContributionFixedListSelectionViewController {
    Q_OBJECT
public:
    explicit ContributionSelectionRegionCodeViewController(QObject *parent = nullptr);
};
