// One scroll step of the shared wheel and strip widgets: the day wheel of the date picker spun
// through 1,000 rows, and a 10-second drag (60 steps a second) over endless strips of 300 items
// of both kinds. Prints per step the median and 95th percentile, and the row or item views alive
// at the end. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_WidgetScrollSteps
#include "database/CatalogueProcessSettings.h"
#include "platform/views/Label.h"
#include "platform/views/PickerView.h"
#include "platform/views/View.h"
#include "ui/controls/FVCustomDatePicker.h"
#include "ui/controls/FVInfinityScrollView.h"
#include "ui/controls/InfinityScrollView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A drag covers 600 * 25 = 15,000 units. The items are 100 wide on average, so apart from any
// spacing that is about half of the 300, and the strip must keep bringing in new ones.
constexpr int kItems = 300;
constexpr int kDragSteps = 600;
constexpr double kDragStep = 25;

// Takes the samples by value because it sorts them. They must not be empty, since the median is
// read without a check. Both figures are picked by index, with no interpolation: 600 samples give
// entry 300 as the median and entry 570 as the 95th percentile.
void print(const char *what, std::vector<double> samples, int liveViews)
{
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    const double p95 = samples[size_t(double(samples.size()) * 0.95)];
    std::printf("%-44s steps %5zu  median %.3f ms  p95 %.3f ms  views alive %d\n", what, samples.size(), median, p95,
                liveViews);
}

// Measures each call of `step` on its own. The room is reserved beforehand and the clock is read
// before the sample is stored, so growth of the vector never counts. The steps below run
// processEvents() themselves, which puts the events they post into the measured time.
template <typename Step>
std::vector<double> timeSteps(int count, Step step)
{
    std::vector<double> samples;
    samples.reserve(size_t(count));
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        step(i);
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return samples;
}

// One source feeds both strips: the overloads differ in the type of the scroll view, so each strip
// reaches its own set.
struct Items : InfinityScrollViewDataSource, FVinfinityScrollViewDataSource {
    // Builds a new label on every call and keeps no reference to it. Widths repeat every five
    // items: index 7 reads "Week 8" and is 80 + 2 * 10 = 100 wide.
    platform::View *make(int index)
    {
        auto *label = new platform::Label();
        label->setText(QStringLiteral("Week %1").arg(index + 1));
        label->setFrame(QRectF(0, 0, 80 + (index % 5) * 10, 40));
        return label;
    }
    int numberOfViewsInScrollView(InfinityScrollView *) override { return kItems; }
    platform::View *scrollViewViewForIndex(InfinityScrollView *, int index) override { return make(index); }
    std::optional<int> numberOfViewsInScrollView(FVInfinityScrollView *) override { return kItems; }
    platform::View *scrollViewViewForIndex(FVInfinityScrollView *, int index) override { return make(index); }
    std::optional<int> currentViewIndexInScrollView(FVInfinityScrollView *) override { return 0; }
};

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QApplication app(argc, argv);
    platform::View::setAnimationsEnabled(false);

    platform::View screen(QRectF(0, 0, 390, 844));
    auto *picker = FVCustomDatePicker::datePickerWithFrame(QRectF(0, 100, 390, 0));
    screen.addSubview(picker);
    screen.show();
    // Laid out before the clock starts, so the first sample does not pay for the initial layout.
    picker->layoutIfNeeded();
    const int dayColumn = picker->columnOfComponent(FVCustomDatePicker::Component::day);
    platform::ScrollView *wheel = picker->picker()->wheel(dayColumn);
    const double wheelStep = 8; // a trackpad's step: four per row
    // 4,000 steps of 8 make 32,000 units, which is 1,000 rows of 32.
    const auto wheelSamples = timeSteps(1000 * 4, [&](int) {
        wheel->setContentOffset(wheel->contentOffset() + QPointF(0, wheelStep));
        QCoreApplication::processEvents();
    });
    print("date picker day wheel, 1,000 rows", wheelSamples, picker->picker()->rowViewCount(dayColumn));

    Items items;
    auto *newer = new InfinityScrollView(QRectF(0, 400, 390, 44));
    newer->setInfinityScrollViewDataSource(&items);
    screen.addSubview(newer);
    newer->layoutIfNeeded();
    const auto newerSamples = timeSteps(kDragSteps, [&](int) {
        newer->setContentOffset(newer->contentOffset() + QPointF(kDragStep, 0));
        QCoreApplication::processEvents();
    });
    print("newer endless strip, 300 items, 10 s drag", newerSamples, int(newer->visibleViews().size()));

    auto *older = new FVInfinityScrollView(QRectF(0, 500, 390, 44));
    // The older strip is given its container here, ten times as wide as the 390 it shows.
    older->setContainerView(new platform::View(QRectF(0, 0, 3900, 44)));
    older->setInfinityScrollViewDataSource(&items);
    screen.addSubview(older);
    older->layoutIfNeeded();
    // This drag lowers the offset, while the newer strip's drag raises it.
    const auto olderSamples = timeSteps(kDragSteps, [&](int) {
        older->setContentOffset(older->contentOffset() - QPointF(kDragStep, 0));
        QCoreApplication::processEvents();
    });
    print("older endless strip, 300 items, 10 s drag", olderSamples, int(older->visibleViews().size()));
    return 0;
}
