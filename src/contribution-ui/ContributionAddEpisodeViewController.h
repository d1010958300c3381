/*
 * Declares the add-episode form with its rows, its field models and the callbacks through which
 * the table, text cells, date picker and season chooser report to it. Rows and models are kept
 * apart: m_rows says what is on screen and in which order, m_fieldsModels holds the values, and
 * the field type joins the two. A caller passes the options to setupWithOptions() before the form
 * is shown; from then on the view's life cycle, the user's edits and the sync notifications drive
 * it.
 */
#pragma once

#include "contribution-ui/ContributionAddEpisodeFieldModel.h"
#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution-ui/ContributionDatePickerTableViewCell.h"
#include "model/GeneralDataFieldType.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/cells/DetailsTextFieldTableViewCell.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/services/ContributionAddEpisodeViewControllerOptions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class KeyboardHandler;
class SerieItem;

// Contributes one new episode of a series: the country and language it is for, the season
// (the last or the next), the episode number, name, sort name and an optional first-aired date.
// Done hands it to the synchroniser and the screen follows that operation.
class ContributionAddEpisodeViewController : public FVBaseViewController,
                                             public ContributionAddEpisodeScreen,
                                             public platform::TableViewDataSource,
                                             public platform::TableViewDelegate,
                                             public DetailsTextFieldTableViewCellDelegate,
                                             public ContributionDatePickerTableViewCellDelegate,
                                             public ContributionChooserViewControllerDelegate {
    Q_OBJECT
public:
    // One table row, showing either a field or the date picker. The picker's row has no field
    // type, because the date it edits belongs to the first-aired model.
    struct Row {
        enum class Kind { value, datePicker };
        Kind kind = Kind::value;
        std::optional<GeneralDataFieldType> fieldType;
        static Row value(GeneralDataFieldType type) { return {Kind::value, type}; }
        static Row datePicker() { return {Kind::datePicker, std::nullopt}; }
        // Lets m_rows.contains() find the picker and indexOf() find a field's row. All picker rows
        // compare equal, so the list is meant to hold at most one.
        bool operator==(const Row &other) const { return kind == other.kind && fieldType == other.fieldType; }
    };
    using FieldModelPtr = std::shared_ptr<ContributionAddEpisodeFieldModelInterface>;

    explicit ContributionAddEpisodeViewController(QObject *parent = nullptr);
    // Defined in the .cpp file, where KeyboardHandler is a complete type; the unique_ptr needs
    // that to delete it.
    ~ContributionAddEpisodeViewController() override;

    // Builds the whole model list anew, so a second call drops what the user has entered. It
    // refreshes neither the table nor the Done button.
    void setupWithOptions(const ContributionAddEpisodeViewControllerOptions &options) override;

    // The form's rows for these fields in order; a field it has no cell for is left out and logged.
    static QList<Row> rowsForFields(const QList<GeneralDataFieldType> &fields);
    const QList<Row> &rows() const { return m_rows; }
    // Hands out the live model and not a copy. Setting a value on it changes what Done will send,
    // but the row and the button aren't refreshed by that.
    FieldModelPtr fieldModel(GeneralDataFieldType type) const;
    platform::BarButtonItem *doneBarButtonItem() const { return m_doneBarButtonItem; }
    // Null until viewDidLoad() has run; the controller keeps ownership.
    KeyboardHandler *keyboardHandler() const { return m_keyboardHandler.get(); }
    void updateDoneButtonState();
    void doneButtonDidPress();
    void collectionItemSyncOperationDidStart(const platform::Notification &notification);
    void collectionItemSyncOperationDidStop(const platform::Notification &notification);
    void applicationThemeDidChange() override;

    // Read straight from m_rows, so a change to that list has to go with the matching insert or
    // delete on the table.
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_rows.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    bool detailsTextFieldTableViewCellShouldChangeTextTo(DetailsTextFieldTableViewCell *cell, platform::TextField *,
                                                         const QString &text) override;
    void detailsTextFieldTableViewCellTextFieldValueDidChangeIn(DetailsTextFieldTableViewCell *cell,
                                                                platform::TextField *textField) override;
    void dateDidChange(const QDateTime &date) override;
    void contributionChooserViewController(ContributionChooserViewController *chooser,
                                           const ContributionSelectRowModels &choosedItems) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    bool concernsThisScreen(const platform::Notification &notification) const;
    int rowIndex(GeneralDataFieldType type) const;
    void mirrorSortTitle();
    void showThankYou(const QString &message);

    QPointer<platform::BarButtonItem> m_doneBarButtonItem;
    std::unique_ptr<KeyboardHandler> m_keyboardHandler;
    // Height kept free for the keyboard below the table, subtracted in viewDidLayoutSubviews().
    double m_tableViewBottom = 0;
    std::shared_ptr<SerieItem> m_serieItem;
    std::optional<QString> m_settingsCountryName;
    std::optional<QString> m_settingsLanguageName;
    // The last season and episode as given at setup. Choosing a season changes the models and not
    // these two, so the chooser can go on offering the same pair and the callback can tell the
    // last season from the next.
    qint64 m_lastSeasonNumber = 0;
    qint64 m_lastEpisodeNumber = 0;
    // One model for each field type. fieldModel() returns the first match, so a second model of
    // the same type would never be reached.
    QList<FieldModelPtr> m_fieldsModels;
    // The field rows in form order, followed by the picker row once first aired has been tapped.
    QList<Row> m_rows;
    QList<platform::NotificationToken> m_observers;
};
