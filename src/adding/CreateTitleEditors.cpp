// The title form's row editors (choice lists, text editor, date chooser, groups) and the IMDb id
// with its cast-and-crew question.
#include "adding/CreateTitle.h"

#include "database/VOVovazuduZeridav.h"
#include "groups/GroupChooserScreen.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVDateChooserViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/TextEditor.h"

#include <QPointer>

namespace {

using platform::localized;

// A text list of the "DefaultValues" resource.
QVariantList defaultValuesList(const QString &key)
{
    // A resource that can't be read, a missing key or a value that isn't a list all end as an
    // empty list, so the chooser then opens without entries.
    const auto read = platform::PropertyList::readResource(QStringLiteral("DefaultValues"));
    return read.ok() ? read.value().toMap().value(key).toList() : QVariantList();
}

// What one Chooser is opened with. The display and icon keys name entries of the item maps and
// stay empty for plain text lists or rows without icons. The lists below are filled by position,
// so the order of these fields matters.
struct ChoiceList {
    QVariantList items;
    QString displayKey;
    QString iconKey;
    QString title;
};

} // namespace

void CreateTitle::pushEditor(platform::ViewController *editor, const QString &title)
{
    platform::NavigationController *navigation = navigationController();
    // The editor is handed over to this method: with no navigation controller to push it on, it is
    // deleted here, and callers must not use it afterwards.
    if (!navigation) {
        delete editor;
        return;
    }
    if (auto *table = qobject_cast<FVBaseTableViewController *>(editor))
        table->setShouldComputePreferredContentSize(false);
    editor->navigationItem()->setTitle(title);
    navigation->pushViewController(editor, true);
}

void CreateTitle::popEditor()
{
    platform::NavigationController *navigation = navigationController();
    // Pops only while something lies above the form, so storing a value with no editor open
    // doesn't close the form itself.
    if (navigation && navigation->topViewController() != this)
        navigation->popViewController(true);
}

void CreateTitle::storeValue(const QString &tag, const QVariant &value)
{
    // An invalid value means "not set" and removes the key, which is what the isValid() and
    // contains() checks rely on. An empty string is a valid QVariant and would be stored, so
    // callers turn it into an invalid one first.
    if (value.isValid())
        m_dataToSend.insert(tag, value);
    else
        m_dataToSend.remove(tag);
    changed();
    popEditor();
}

void CreateTitle::openEditorForTag(const QString &tag)
{
    // Rows with an editor of their own are handled first and return; the remaining choice rows
    // fill a ChoiceList and share the Chooser at the end. Every result callback checks this
    // pointer, as the form may be gone by then.
    QPointer<CreateTitle> self(this);
    const QVariant current = m_dataToSend.value(tag);
    // Inheriting needs an IMDb id, so without one the row explains itself instead of opening. The
    // field's text counts while the field exists, otherwise the stored id does, since the row may
    // be off screen.
    if (tag == QLatin1String("isPersonsInherited") && (m_imdbIdInputField ? m_imdbIdInputField->text() : m_dataToSend.value(QStringLiteral("imdb")).toString()).isEmpty()) {
        CustomAlertController::makeWithTitle(
            localized("Inheriting cast and crew requires a connected movie profile, which the profile will get by supplying an IMDB Id, "
                 "please either supply or click to import an IMDB Id in the field above."),
            QString())
            ->show();
        return;
    }
    if (tag == QLatin1String("desc") || tag == QLatin1String("extra")) {
        auto *editor = new TextEditor(current.toString(), [self, tag](const QString &result) {
            // Emptied text removes the field from the data instead of sending an empty one.
            if (self)
                self->storeValue(tag, result.isEmpty() ? QVariant() : QVariant(result));
        });
        editor->setIsMultiline(true);
        pushEditor(editor, tag == QLatin1String("desc") ? localized("Description") : localized("Extra features"));
        return;
    }
    if (tag == QLatin1String("reldate")) {
        // Only a stored QDateTime is taken as the current date; with anything else the chooser
        // starts without one. Of the three dates it hands back just the first is used, and none
        // there removes the release date.
        const OptionalDate date = current.typeId() == QMetaType::QDateTime ? OptionalDate(current.toDateTime()) : OptionalDate();
        auto *chooser = new FVDateChooserViewController(date, OptionalDate(), [self, tag](const OptionalDate &chosen, const OptionalDate &, const OptionalDate &) {
            if (self)
                self->storeValue(tag, chosen ? QVariant(*chosen) : QVariant());
        });
        pushEditor(chooser, localized("Release Date"));
        return;
    }
    if (tag == QLatin1String("group")) {
        const QString name = current.toMap().value(QStringLiteral("name")).toString();
        GroupChooserOptions options;
        // No group is passed as nullopt rather than as a group with an empty name.
        options.chosenServiceName = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
        platform::ViewController *groups = makeGroupChooser(options, [self, tag](const GroupChoice &group) {
            if (!self)
                return;
            // The chooser hands back a choice, but the form stores the database's whole map for
            // the group, so it is looked up by service name and the first match is taken. If no
            // entry matches, the editor closes and the earlier group stays.
            for (const QVariant &entry : VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(false, false, false))
                if (entry.toMap().value(QStringLiteral("name")).toString() == group.serviceName) {
                    self->storeValue(tag, entry.toMap());
                    return;
                }
            self->popEditor();
        });
        pushEditor(groups, localized("Group"));
        return;
    }

    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    ChoiceList list;
    if (tag == QLatin1String("country")) {
        list = {db.lookups().getAllCountries(), QStringLiteral("name_localized"), QStringLiteral("icon_name"), localized("Country")};
    } else if (tag == QLatin1String("type")) {
        list = {db.lookups().getAllDiscItemTypes(), QStringLiteral("name_localized"), {}, localized("Type")};
    } else if (tag == QLatin1String("asprat") || tag == QLatin1String("vidstd")) {
        const bool ratios = tag == QLatin1String("asprat");
        list.items = defaultValuesList(ratios ? QStringLiteral("aspectRatios") : QStringLiteral("formats"));
        list.title = ratios ? localized("Aspect Ratio") : localized("Video Standard");
    } else if (tag == QLatin1String("parrate")) {
        // The ratings offered depend on the country chosen in the form. Without a country the
        // lookup gets an empty name.
        const QString country = m_dataToSend.value(QStringLiteral("country")).toMap().value(QStringLiteral("name")).toString();
        list = {db.resourceLookups().getAllParentalRatingsForCountry(country), QStringLiteral("name_localized"), {}, localized("Parental Rating")};
    } else if (tag == QLatin1String("isPersonsInherited")) {
        list = {{inheritanceEntry(true), inheritanceEntry(false)}, QStringLiteral("name_localized"), {}, localized("Inherit persons")};
    } else {
        // Tags without an editor end here and nothing is pushed.
        return;
    }
    // The current value is passed as the preselection; an unset field passes an empty list.
    QVariantList chosen;
    if (current.isValid())
        chosen.append(current);
    auto *chooser = new Chooser(list.items, list.displayKey, list.iconKey, chosen, false, [self, tag](const QVariantList &items, bool) {
        if (self)
            self->chooserChoosedItems(items, tag);
    });
    pushEditor(chooser, list.title);
}

void CreateTitle::chooserChoosedItems(const QVariantList &choosedItems, const QString &tag)
{
    // Nothing chosen means no change, not removal: the stored value stays and the editor closes.
    if (choosedItems.isEmpty()) {
        popEditor();
        return;
    }
    // The two differ only when several items come back: from A and B the inheritance row takes A,
    // the other rows B.
    const QVariant choice = tag == QLatin1String("isPersonsInherited") ? choosedItems.first() : choosedItems.last();
    if (tag == QLatin1String("country") && m_dataToSend.contains(QStringLiteral("parrate"))) {
        // The same rating value, named as the new country names it.
        QVariantMap rating = m_dataToSend.value(QStringLiteral("parrate")).toMap();
        // Only the shown name is replaced; "from" and the other entries stay. A rating from 12
        // remains 12 and gets the name looked up for the new country. That country is read from
        // the choice, because the form still holds the old one until storeValue runs below.
        rating.insert(QStringLiteral("name_localized"),
                      VOVovazuduZeridav::sharedManager().resourceLookups().getParentalRating(rating.value(QStringLiteral("from")).toLongLong(),
                                                                           choice.toMap().value(QStringLiteral("name")).toString()));
        // The map above is a copy, so the renamed rating has to be put back.
        m_dataToSend.insert(QStringLiteral("parrate"), rating);
    }
    storeValue(tag, choice);
}

// ---- IMDb

void CreateTitle::searchImdbPressed()
{
    openSearchInIMDBWebBrowserViewController();
}

// Stores the id directly instead of through storeValue, which would also pop an editor; the
// browser is presented over the form, not pushed. An empty id removes the stored one.
void CreateTitle::searchInIMDBWebBrowserViewControllerDidSelectExistingTitleWithIMDBID(const QString &imdbId)
{
    // The row's field may be off screen; the stored value is what the rows are built from.
    if (m_imdbIdInputField)
        m_imdbIdInputField->setText(imdbId);
    // Arms the cast-and-crew question for a new id and disarms it when the id is cleared.
    m_imdbIDChanged = !imdbId.isEmpty();
    if (imdbId.isEmpty())
        m_dataToSend.remove(QStringLiteral("imdb"));
    else
        m_dataToSend.insert(QStringLiteral("imdb"), imdbId);
    changed();
}

void CreateTitle::showInheritCastAndCrewAlertIfNeeded()
{
    const QVariantMap inheritance = m_dataToSend.value(QStringLiteral("isPersonsInherited")).toMap();
    // Asks only if the id has changed and a stored inheritance entry says no. With no entry, or
    // one that already inherits, there is nothing to suggest, and the flag stays set for a later
    // call.
    if (!m_imdbIDChanged || inheritance.isEmpty() || inheritance.value(QStringLiteral("value")).toBool())
        return;
    // Reset before the alert is shown, so one change of the id leads to one question, whatever the
    // answer.
    m_imdbIDChanged = false;
    QPointer<CreateTitle> self(this);
    const auto yes = [self](const AlertAction &) {
        if (!self)
            return;
        self->m_dataToSend.insert(QStringLiteral("isPersonsInherited"), inheritanceEntry(true));
        self->changed();
    };
    // "No" has no handler: the entry stays as it was and the form isn't marked as changed.
    CustomAlertController::makeWithTitle(
        localized("We recommend that the title is set to inherit cast and crew from the connected movie profile the title will get though "
             "matching your IMDB Id selection. Would you like to do that?"),
        QString(),
        QList<AlertAction>{{localized("Yes"), AlertAction::Style::Default, yes}, {localized("No"), AlertAction::Style::Cancel, {}}})
        ->show();
}

namespace {

CreateTitle::IMDbBrowserMaker &imdbBrowserMaker()
{
    // Created at the first call, so it exists even if a maker is installed while other static
    // objects are still being set up. It is shared by all forms.
    static CreateTitle::IMDbBrowserMaker maker;
    return maker;
}

} // namespace

void CreateTitle::setIMDbBrowserMaker(IMDbBrowserMaker maker)
{
    // Replaces any earlier maker for forms already open too; an empty one turns the IMDb button
    // off again.
    imdbBrowserMaker() = std::move(maker);
}

void CreateTitle::openSearchInIMDBWebBrowserViewController()
{
    // Calling an empty std::function would throw, so this check must stay ahead of the call.
    if (!imdbBrowserMaker())
        return;
    QPointer<CreateTitle> self(this);
    platform::ViewController *browser = imdbBrowserMaker()([self](const QString &imdbId) {
        if (self)
            self->searchInIMDBWebBrowserViewControllerDidSelectExistingTitleWithIMDBID(imdbId);
    });
    // A maker may also decline by returning null; then nothing is presented.
    if (!browser)
        return;
    // The browser gets a navigation controller of its own, so the form's stack stays as it is and
    // popEditor has nothing to remove when the id arrives.
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(navigation, true);
}
