/*
 * Runs a table over a list of model pointers. The data source methods read m_models directly, so
 * the list and the rows on show have to change together. m_current carries the choice from a tap
 * to the editor: it is set before the segue is performed, and prepareForSegue then passes the
 * editor to prepareEditor, where the subclass can read it. When the editor is done, the subclass
 * calls editorDidFinish to apply the result and redraw.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionEditableList.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/NavigationController.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// A list editor of one kind of model (discs, audio tracks): the table stays in editing mode;
// "Add" opens the `Editor` screen (through its `segueIdentifier`) empty, a tapped row opens it on
// that model; rows are deleted, reordered or all cleared. `Cell` shows a model through
// `configure(const Model &)`. The screen prepares the editor and fills the record; everything
// else is here.
template <typename ModelPtr, typename Cell, typename Editor>
class ContributionEditableListViewController : public BaseContributionViewController,
                                               public platform::TableViewDataSource,
                                               public platform::TableViewDelegate {
public:
    explicit ContributionEditableListViewController(QObject *parent = nullptr) : BaseContributionViewController(parent) {}

    const QList<ModelPtr> &models() const { return m_models; }
    const ModelPtr &currentModel() const { return m_current; }
    platform::BarButtonItem *addBarButtonItem() const { return m_toolbar.add; }
    platform::BarButtonItem *resetAllValuesBarButtonItem() const { return m_toolbar.resetAllValues; }

    void addDidTap()
    {
        // Must come before the segue, or the editor would open on the model of an earlier tap.
        m_current = {};
        performSegueWithIdentifier(Editor::segueIdentifier, this);
    }

    // Empties the list; the models that loadModels read at the start are not brought back.
    void resetToDefaultsDidTap()
    {
        m_models.clear();
        updateResetButton();
        tableView()->reloadData();
    }

    int numberOfSections(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_models.size()); }

    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &indexPath) override
    {
        // Follows the current theme; loadView has registered the cell for both themes, so either
        // identifier finds it.
        const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
        auto *cell = ViewHelpers::dequeueReusableCell<Cell>(table, indexPath, identifier);
        // at() requires a row inside the list. That holds as long as the table's row count is the
        // one numberOfRowsInSection gave for the present list.
        cell->configure(*m_models.at(indexPath.row()));
        return cell;
    }

    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return true; }
    bool canMoveRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return true; }

    void commitEditingStyle(platform::TableView *table, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &indexPath) override
    {
        // Other styles leave the list alone. deleteRow ends the program on a row outside the list,
        // and changes list and table in one batch so that their counts agree when the updates end.
        if (style == platform::TableViewCell::EditingStyle::Delete)
            ContributionEditableList::deleteRow(this, table, m_models, indexPath);
        updateResetButton();
    }

    void moveRowAtIndexPath(platform::TableView *, const platform::IndexPath &from, const platform::IndexPath &to) override
    {
        // The target row counts after the removal: moving row 0 of A, B, C to row 2 first leaves
        // B, C and then inserts at 2, giving B, C, A. Nothing is reloaded, and the count is
        // unchanged, so the reset button needs no update.
        ContributionEditableList::moveItem(m_models, from, to);
    }

    void didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath) override
    {
        // Unlike a delete, a tap on a row outside the list is just ignored.
        if (indexPath.row() < 0 || indexPath.row() >= m_models.size())
            return;
        // This copies the pointer. With a shared pointer as ModelPtr, the editor and the list work
        // on the same object.
        m_current = m_models.at(indexPath.row());
        performSegueWithIdentifier(Editor::segueIdentifier, this);
    }

    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override
    {
        BaseContributionViewController::prepareForSegue(segue, sender);
        // Other segues, such as the help one from viewDidLoad, need no editor set up.
        if (segue->identifier() != Editor::segueIdentifier)
            return;
        if (auto *editor = dynamic_cast<Editor *>(segue->destinationViewController()))
            prepareEditor(editor);
    }

protected:
    // The editor opens on `m_current`, or empty when there is none.
    virtual void prepareEditor(Editor *editor) = 0;
    // Runs in viewDidLoad before the toolbar is made.
    virtual void loadModels() {}

    void loadView() override
    {
        platform::TableView *table = nullptr;
        // The call fills table through its reference parameter, so table can be read only after
        // this statement.
        setView(ContributionEditableList::makeRootWithTable(table, this, this, 64, [](platform::TableView *made) {
            ContributionEditableList::registerCellForBothThemes(made, [] { return new Cell; });
        }));
        setTableView(table);
    }

    void viewDidLoad() override
    {
        BaseContributionViewController::viewDidLoad();
        loadModels();
        m_toolbar = ContributionEditableList::setupToolbarItems(this, [this] { addDidTap(); }, [this] { resetToDefaultsDidTap(); });
        applicationThemeDidChange();
        // Comes last, so the help opens over a screen whose models, toolbar and colours are in
        // place.
        performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
    }

    void viewWillAppear(bool animated) override
    {
        BaseContributionViewController::viewWillAppear(animated);
        ContributionEditableList::willAppear(this, tableView(), animated);
        // viewDidLoad makes the toolbar without setting the button's state, so its first state is
        // set here.
        updateResetButton();
    }

    void viewWillDisappear(bool animated) override
    {
        BaseContributionViewController::viewWillDisappear(animated);
        // This also runs when the editor is pushed on top; viewWillAppear brings the toolbar back
        // on return.
        ContributionEditableList::setToolbarShown(this, false, animated);
    }

    // The editor is done: it leaves, `change` applies what it made, and the list shows it.
    void editorDidFinish(const std::function<void()> &change = {})
    {
        if (platform::NavigationController *navigation = navigationController())
            navigation->popViewController(true);
        // The change has to come before the reload, or the table would show the old list. It is
        // applied even if there is no navigation controller to pop.
        if (change)
            change();
        tableView()->reloadData();
        updateResetButton();
    }

    void updateResetButton()
    {
        // The pointer is null until viewDidLoad has made the toolbar. An empty list has nothing to
        // reset, so the button is then disabled.
        if (m_toolbar.resetAllValues)
            m_toolbar.resetAllValues->setEnabled(!m_models.isEmpty());
    }

    QList<ModelPtr> m_models;
    // Keeps its value after the editor closes, until the next tap on a row or on "Add" replaces
    // it.
    ModelPtr m_current;

private:
    ContributionEditableList::ToolbarItems m_toolbar;
};
