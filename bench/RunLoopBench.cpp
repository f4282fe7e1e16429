// The run loop in the real window: generations and pictures per second at
// "Fast", and what a generation costs above the pause the speed slider asks
// for; and the
// painter's cost into the window's own picture. Runs on whatever Qt platform
// it is given: QT_QPA_PLATFORM=offscreen, or a real X server such as Xvfb.
#include "PaintBox.h"
#include "Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

TForm1* Form = nullptr;

// Runs `generations` steps from a fresh random board through the Run button,
// stopped from inside the loop; returns the seconds the run took.
double TimedRun(int generations)
{
    SeedRandom(2026);
    Form->ButtonRandom->click();
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, Form, [generations] {
        if (Generation >= generations) {
            Form->ButtonStop->click();
        }
    });
    watch.start();
    QElapsedTimer clock;
    clock.start();
    Form->ButtonRun->click();
    const auto elapsed = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    watch.stop();
    return elapsed;
}

// Counts the pictures the board puts on the screen.
class PictureCounter final : public QObject {
public:
    int pictures = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++pictures;
        }
        return QObject::eventFilter(watched, event);
    }
};

// At "Fast" a round computes as many generations as fit in most of a display
// frame, so the run is timed, not counted: it runs for the argument's
// milliseconds from a fresh random board, stopped from inside the loop.
void BM_RunFast(benchmark::State& state)
{
    const auto milliseconds = state.range(0);
    Form->TrackBar1->setValue(0);
    PictureCounter counter;
    Form->PaintBox1->installEventFilter(&counter);
    double seconds = 0;
    long steps = 0;
    for (auto _ : state) {
        SeedRandom(2026);
        Form->ButtonRandom->click();
        QElapsedTimer clock;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, Form, [&clock, milliseconds] {
            if (clock.elapsed() >= milliseconds) {
                Form->ButtonStop->click();
            }
        });
        watch.start();
        clock.start();
        Form->ButtonRun->click();
        const auto elapsed = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        watch.stop();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        steps += Generation;
    }
    Form->PaintBox1->removeEventFilter(&counter);
    state.counters["generations_per_s"] = static_cast<double>(steps) / seconds;
    state.counters["pictures_per_s"] = counter.pictures / seconds;
}
BENCHMARK(BM_RunFast)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The overhead of a generation above its pause, at a slider position.
void BM_RunOverheadAbovePause(benchmark::State& state)
{
    const int position = static_cast<int>(state.range(0));
    const int generations = std::max(5, 500 / position);
    Form->TrackBar1->setValue(position);
    double overhead = 0;
    int runs = 0;
    for (auto _ : state) {
        const double elapsed = TimedRun(generations);
        state.SetIterationTime(elapsed);
        overhead += elapsed / Generation - position * 1e-3;
        ++runs;
    }
    state.counters["overhead_ms_per_generation"] = overhead / runs * 1e3;
    Form->TrackBar1->setValue(0);
}
BENCHMARK(BM_RunOverheadAbovePause)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// The board painter into the window's picture, as a step and a full repaint
// call it (the board's colour table made per call, as the window does): a
// young soup's first step changes about 4 500 cells.
void StartSoup()
{
    TailLength = PreviousTailLength = 50;
    SeedRandom(12345);
    ResetWorld(ResetKind::Random);
}

void BM_PaintChangesIntoThePicture(benchmark::State& state)
{
    StartSoup();
    ComputeNextGeneration();
    TPaintBox box(nullptr);
    for (auto _ : state) {
        auto surface = box.Canvas();
        PaintChanges(surface);
        benchmark::DoNotOptimize(box.Picture().constBits());
    }
    state.counters["cells"] = static_cast<double>(WorldSize * WorldSize - [] {
        int same = 0;
        for (int x = 0; x < WorldSize; ++x) {
            for (int y = 0; y < WorldSize; ++y) {
                same += CurrentWorld[x][y] == NextWorld[x][y] ? 1 : 0;
            }
        }
        return same;
    }());
    CommitNextGeneration();
}
BENCHMARK(BM_PaintChangesIntoThePicture)->Unit(benchmark::kMicrosecond);

void BM_PaintWorldIntoThePicture(benchmark::State& state)
{
    StartSoup();
    TPaintBox box(nullptr);
    for (auto _ : state) {
        auto surface = box.Canvas();
        PaintWorld(surface);
        benchmark::DoNotOptimize(box.Picture().constBits());
    }
}
BENCHMARK(BM_PaintWorldIntoThePicture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TForm1 form;
    Form = &form;
    Form1 = &form;
    form.show();
    QApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
