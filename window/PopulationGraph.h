// TPopulationGraph: how many cells live, how fast the world runs, and the
// population since the last new board as a graph, newest at the right, in
// the form's colours. While the generations fit, a pixel column is one
// generation; then each column covers its share of them all and draws the
// lowest and highest population among them. The largest population shown
// is written at the top of the graph. Once the board has settled, a mark
// shows where its cycle starts.
//
// The record is the session's; the graph takes its columns when asked
// (Show), so a run at full speed draws it a few dozen times a second, not
// thousands.
#pragma once

#include "PopulationRecord.h"

#include <QWidget>

#include <cstdint>

class TPopulationGraph final : public QWidget {
    Q_OBJECT

public:
    explicit TPopulationGraph(QWidget* parent);

    // Takes the columns of record up to generation now and the population
    // now, and repaints.
    void Show(const PopulationRecord& record, std::int32_t now, int population);
    // What the board is doing once it has settled (its words, "" before),
    // for the tooltip, and the column of the shown graph where a cycle
    // starts (-1: none), marked on the graph.
    void ShowSettled(const QString& words, int column);
    [[nodiscard]] const QString& SettledWords() const noexcept { return settledWords; }
    [[nodiscard]] int SettledColumn() const noexcept { return settledColumn; }
    // The live cells now, drawn at the next Show: a run tells every
    // generation's count, and draws a few dozen a second.
    void SetPopulation(int populationNow) noexcept { population = populationNow; }
    // Generations a second while running; a negative rate: stopped.
    void SetRate(double generationsPerSecond);

    [[nodiscard]] int Population() const noexcept { return population; }
    [[nodiscard]] double Rate() const noexcept { return rate; }
    // What the graph shows.
    [[nodiscard]] const PopulationView& Shown() const noexcept { return shown; }
    // The graph under the numbers.
    [[nodiscard]] QRect GraphArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PopulationView shown;
    int population = 0;
    double rate = -1;
    QString settledWords;
    int settledColumn = -1;
};
