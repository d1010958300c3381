/*
 * Describes the remote's button pages as rows of items and turns them into views laid out on an
 * even grid. registerPages puts a factory for each page under its identifier, once for the phone
 * and once for the tablet; the factory calls makePage, whose button page picks its rows with
 * pageRows and builds a RemotePageView when its view is loaded. The buttons get only titles and
 * tags here, so the tag is what ties a button to its key elsewhere. On the tablet the first page
 * of a pair takes in the rows of the second.
 */
#include "remote-ui/RemotePages.h"

#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "remote-ui/FVCustomButtonsCollectionViewController.h"

#include <QHash>
#include <QtMath>

namespace RemotePages {

namespace {

enum class Kind { Button, Label, Separator, Space };

struct Item {
    Kind kind;
    int tag = 0;
    QString title;
    int span = 1; // grid columns taken
};

using Row = QList<Item>;

Item key(int tag, const QString &title, int span = 1)
{
    return {Kind::Button, tag, title, span};
}

Item label(int tag, const QString &text, int span = 1)
{
    return {Kind::Label, tag, text, span};
}

Item space(int span = 1)
{
    return {Kind::Space, 0, {}, span};
}

Row separator()
{
    // Must stay alone in its row: the layout knows a separator by a row of exactly one item. The
    // separators share tag 1001, so the tag finds no particular one.
    return {{Kind::Separator, 1001, {}, 1}};
}

// Rows of the media-center keys.
QList<Row> wmcTop()
{
    // Tags 9 to 14 are the first choices in RemoteKeyboardKeys::tagsForKey, so renumbering them
    // here alone would cut off the arrow, Return and Escape keys.
    return {
        {key(8, {}), space(), key(20, {}), space(), key(15, QStringLiteral("Info"))},
        {key(9, QStringLiteral("Back"), 2), space(), key(21, QStringLiteral("Exit"), 2)},
        {space(), key(11, QStringLiteral("▲")), space()},
        {key(14, QStringLiteral("◀")), key(10, QStringLiteral("OK")), key(12, QStringLiteral("▶"))},
        {space(), key(13, QStringLiteral("▼")), space()},
        separator(),
        {key(36, QStringLiteral("Vol +")), key(30, QStringLiteral("Mute")), key(38, QStringLiteral("Ch +")),
         key(16, QStringLiteral("DVD"))},
        {key(37, QStringLiteral("Vol −")), key(25, QStringLiteral("●")), key(39, QStringLiteral("Ch −")),
         key(54, QStringLiteral("Guide"))},
        {key(26, QStringLiteral("◀◀")), key(22, QStringLiteral("▶")), key(23, QStringLiteral("❚❚")),
         key(27, QStringLiteral("▶▶"))},
        {key(28, QStringLiteral("|◀◀")), key(24, QStringLiteral("■")), key(29, QStringLiteral("▶▶|"))},
    };
}

QList<Row> wmcBottom()
{
    // Tag 31 stands on two buttons here, and 16 and 54 also occur in wmcTop, which shares a page
    // with these rows on the tablet. A search by tag can thus meet more than one button.
    return {
        {key(41, QStringLiteral("1")), key(42, QStringLiteral("2")), key(43, QStringLiteral("3"))},
        {key(44, QStringLiteral("4")), key(45, QStringLiteral("5")), key(46, QStringLiteral("6"))},
        {key(47, QStringLiteral("7")), key(48, QStringLiteral("8")), key(49, QStringLiteral("9"))},
        {key(52, {}), key(40, QStringLiteral("0")), key(53, {})},
        separator(),
        {key(32, {}), key(34, {}), key(35, {}), key(33, {}), key(31, {})},
        {key(50, QStringLiteral("REC")), key(51, QStringLiteral("LIVE")), key(54, QStringLiteral("EPG")),
         key(55, QStringLiteral("♫")), key(56, QStringLiteral("CC"))},
        {label(122, QStringLiteral("Rec TV")), label(123, QStringLiteral("Live TV")), label(124, QStringLiteral("Guide")),
         label(125, QStringLiteral("Audio")), label(126, QStringLiteral("Subtitles"))},
        {key(16, QStringLiteral("☰")), key(57, QStringLiteral("⤢")), key(31, QStringLiteral("TXT")),
         key(58, QStringLiteral("TV")), key(59, QStringLiteral("♪"))},
        {label(127, QStringLiteral("Menu")), label(128, QStringLiteral("Zoom")), label(129, QStringLiteral("Teletext")),
         label(131, QStringLiteral("TV")), label(132, QStringLiteral("Music"))},
        {key(60, QStringLiteral("▣")), key(61, QStringLiteral("▤")), key(62, QStringLiteral("▶▭")), space(2)},
        {label(133, QStringLiteral("Pictures")), label(134, QStringLiteral("Movies")), label(135, QStringLiteral("Video")),
         space(2)},
    };
}

QList<Row> dunePad()
{
    return {
        {key(183, {}), space(), key(180, QStringLiteral("Setup")), key(181, QStringLiteral("Info"))},
        {key(115, QStringLiteral("Return")), key(111, QStringLiteral("▲")), key(116, QStringLiteral("Pop up"))},
        {key(114, QStringLiteral("◀")), key(110, QStringLiteral("Enter")), key(112, QStringLiteral("▶"))},
        {key(118, QStringLiteral("Top")), key(113, QStringLiteral("▼")), key(117, QStringLiteral("Menu"))},
    };
}

QList<Row> duneColours()
{
    return {
        separator(),
        {key(150, QStringLiteral("A")), key(151, QStringLiteral("B")), key(152, QStringLiteral("C")),
         key(153, QStringLiteral("D"))},
        {key(182, QStringLiteral("Eject"), 2), space(2)},
    };
}

QList<Row> duneNumbers()
{
    // The label in the last row has tag 162, as the key 2 does, so a search by tag has to look at
    // the view's type too. That row opens with a space, which is why the layout also tests a row's
    // second item for a label.
    return {
        {key(161, QStringLiteral("1")), key(162, QStringLiteral("2")), key(163, QStringLiteral("3"))},
        {key(164, QStringLiteral("4")), key(165, QStringLiteral("5")), key(166, QStringLiteral("6"))},
        {key(167, QStringLiteral("7")), key(168, QStringLiteral("8")), key(169, QStringLiteral("9"))},
        {key(170, QStringLiteral("Clear")), key(160, QStringLiteral("0")), key(171, QStringLiteral("Select"))},
        {space(), label(162, QStringLiteral("Ch/Page")), space()},
    };
}

QList<Row> pageRows(const QString &identifier, bool tablet)
{
    if (identifier == wmcFirst)
        return tablet ? wmcTop() + QList<Row>{separator()} + wmcBottom() : wmcTop();
    if (identifier == wmcSecond)
        return wmcBottom();
    if (identifier == duneFirst)
        return tablet ? dunePad() + duneColours() + QList<Row>{separator()} + duneNumbers() : dunePad() + duneColours();
    if (identifier == duneSecond)
        return duneNumbers();
    if (identifier == duneFirstMedium)
        return tablet ? dunePad() + QList<Row>{separator()} + duneNumbers() : dunePad();
    // Keeps the four key rows and drops the fifth, which holds the Ch/Page label.
    if (identifier == duneSecondMedium)
        return duneNumbers().mid(0, 4);
    if (identifier == duneFirstSimple)
        return dunePad();
    // An unknown identifier gives no rows and so an empty page; makePage turns such names away
    // before they get here.
    return {};
}

// Lays its rows out as an even grid; a row is as wide as the widest row.
class RemotePageView : public platform::View {
public:
    explicit RemotePageView(const QList<Row> &rows) : m_rows(rows)
    {
        for (const Row &row : rows) {
            QList<platform::View *> views;
            for (const Item &item : row) {
                platform::View *made = nullptr;
                switch (item.kind) {
                case Kind::Button: {
                    auto *button = new platform::Button(platform::Button::Type::Custom);
                    button->setTitle(item.title);
                    made = button;
                    break;
                }
                case Kind::Label: {
                    auto *text = new platform::Label(item.title);
                    text->setTextAlignment(Qt::AlignCenter);
                    text->setFont(platform::Label::systemFont(11));
                    text->setAdjustsFontSizeToFitWidth(true);
                    made = text;
                    break;
                }
                case Kind::Separator:
                    made = new platform::ImageView;
                    break;
                case Kind::Space:
                    break;
                }
                if (made) {
                    made->setTag(item.tag);
                    addSubview(made);
                }
                // Appended even when null, as for a space, so that m_views keeps the row and item
                // numbers of m_rows.
                views.append(made);
            }
            m_views.append(views);
        }
    }

    void layoutSubviews() override
    {
        const QRectF area = bounds().adjusted(12, 12, -12, -28);
        int columns = 1;
        double units = 0;
        for (const Row &row : m_rows) {
            int span = 0;
            for (const Item &item : row)
                span += item.span;
            if (row.size() == 1 && row.first().kind == Kind::Separator) {
                units += 0.4;
                continue;
            }
            // Label rows are shorter than key rows.
            units += row.first().kind == Kind::Label || (row.size() > 1 && row.at(1).kind == Kind::Label) ? 0.45 : 1;
            columns = qMax(columns, span);
        }
        // The phone's wmcTop has nine key rows and one separator, 9 + 0.4 = 9.4 units, and five
        // columns. In a view 324 wide and 510 high the area is 300 by 470, so a unit is 50 and a
        // column 60.
        const double unit = units > 0 ? area.height() / units : 0;
        const double columnWidth = area.width() / columns;
        // The smaller of row height and column width, so one-column keys are square and fit both;
        // 50 in the example above.
        const double keyHeight = qMin(unit, columnWidth);
        double y = area.top();
        for (qsizetype r = 0; r < m_rows.size(); ++r) {
            const Row &row = m_rows.at(r);
            if (row.size() == 1 && row.first().kind == Kind::Separator) {
                if (platform::View *line = m_views.at(r).first())
                    line->setFrame(QRectF(area.left(), y + unit * 0.2, area.width(), 1));
                y += unit * 0.4;
                continue;
            }
            // Has to be the same test as in the first pass: a row counted as 0.45 there but drawn
            // as 1 here would push the last rows out of the area.
            const bool labels = row.first().kind == Kind::Label || (row.size() > 1 && row.at(1).kind == Kind::Label);
            const double height = labels ? unit * 0.45 : unit;
            int span = 0;
            for (const Item &item : row)
                span += item.span;
            // Centres a narrower row by half the columns it lacks: a three-column row among five
            // starts one column, 60, further right. Spaces count towards the span.
            double x = area.left() + (columns - span) * columnWidth / 2;
            for (qsizetype i = 0; i < row.size(); ++i) {
                const Item &item = row.at(i);
                const double width = columnWidth * item.span;
                if (platform::View *view = m_views.at(r).at(i)) {
                    if (labels) {
                        // Moves the label up by 0.15 unit, 7.5 in the example, towards the key
                        // above it; y itself is not changed, so the rows below keep their places.
                        view->setFrame(QRectF(x + 2, y - unit * 0.15, width - 4, height));
                    } else {
                        // A wide key reaches from the first to the last key edge of its columns.
                        const double w = columnWidth * (item.span - 1) + qMin(columnWidth, keyHeight) - 8;
                        // With columns of 60 and a key height of 50, a single key is 42 wide and
                        // sits 9 in from either side of its column. A two-column key is 60 + 50 -
                        // 8 = 102 wide in 120, which again leaves 9, so the outer edges line up.
                        const double h = keyHeight - 8;
                        view->setFrame(QRectF(x + (width - w) / 2, y + (height - h) / 2, w, h));
                    }
                }
                x += width;
            }
            y += height;
        }
    }

private:
    QList<Row> m_rows;
    QList<QList<platform::View *>> m_views;
};

class RemoteButtonsPage : public platform::ViewController {
public:
    RemoteButtonsPage(const QString &identifier, bool tablet) : m_rows(pageRows(identifier, tablet))
    {
        setObjectName(identifier);
    }

protected:
    void loadView() override { setView(new RemotePageView(m_rows)); }

private:
    QList<Row> m_rows;
};

} // namespace

QStringList buttonPageIdentifiers()
{
    return {wmcFirst, wmcSecond, duneFirst, duneSecond, duneFirstMedium, duneSecondMedium, duneFirstSimple};
}

// Returns a new page with no parent set, or null for an unknown identifier. The customButtons page
// is made apart because it has no fixed rows and is not among buttonPageIdentifiers.
platform::ViewController *makePage(const QString &identifier, bool tablet)
{
    if (identifier == customButtons)
        return new FVCustomButtonsCollectionViewController;
    if (!buttonPageIdentifiers().contains(identifier))
        return nullptr;
    return new RemoteButtonsPage(identifier, tablet);
}

void registerPages()
{
    platform::Registry &registry = platform::Registry::shared();
    for (const bool tablet : {false, true}) {
        const QString storyboard = tablet ? tabletStoryboard : phoneStoryboard;
        // Eight identifiers under two storyboards make at most 16 entries, and the storyboard
        // decides which rows an identifier gives. An entry that already exists is left in place,
        // so a second call adds nothing.
        for (const QString &identifier : buttonPageIdentifiers() + QStringList{customButtons})
            if (!registry.hasController(identifier, storyboard))
                registry.registerController(identifier, [identifier, tablet] { return makePage(identifier, tablet); },
                                            storyboard);
    }
}

} // namespace RemotePages
