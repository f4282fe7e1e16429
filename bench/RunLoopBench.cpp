// The run loop in the real window: generations per second at "Fast", and what
// a generation costs above the pause the speed slider asks for; and the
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

void BM_RunFast(benchmark::State& state)
{
    const int generations = static_cast<int>(state.range(0));
    Form->TrackBar1->setValue(0);
    double seconds = 0;
    long steps = 0;
    for (auto _ : state) {
        const double elapsed = TimedRun(generations);
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        steps += Generation;
    }
    state.counters["generations_per_s"] = static_cast<double>(steps) / seconds;
}
BENCHMARK(BM_RunFast)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The overhead of a generation above its pause, at a slider position.
void BM_RunOverheadAbovePause(benchmark::State& state)
{
    const int position = static_cast<int>(state.range(0));
    const int generations = position == 0 ? 1000 : 2000 / position;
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
BENCHMARK(BM_RunOverheadAbovePause)->Arg(0)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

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
