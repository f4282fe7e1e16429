// TPopulationGraph: how many cells live, how fast the world runs, and the
// population of the last generations as a graph, one pixel column per
// generation with the newest at the right, in the form's colours.
//
// The form feeds it every generation; it draws only when asked (Show), so a
// run at full speed repaints it a few dozen times a second, not thousands.
#pragma once

#include "World.h"

#include <QWidget>

class TPopulationGraph final : public QWidget {
    Q_OBJECT

public:
    explicit TPopulationGraph(QWidget* parent);

    // A new history of one generation: after a reset, an open or an undo.
    void Restart(int population);
    // The newest generation's population, changed by an edit.
    void Replace(int population);
    // One more generation.
    void Add(int population);
    // Generations a second while running; a negative rate: stopped.
    void SetRate(double generationsPerSecond);
    // Repaints with what it has been told.
    void Show() { update(); }

    [[nodiscard]] int Population() const noexcept { return history[newest]; }
    [[nodiscard]] double Rate() const noexcept { return rate; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int Capacity = 256;   // more than the graph is wide
    IntArray<int, Capacity> history{};
    int newest = 0;
    int count = 1;
    double rate = -1;
};
