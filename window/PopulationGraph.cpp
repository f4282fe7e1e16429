#include "PopulationGraph.h"

#include <QPainter>

#include <algorithm>

namespace {

// The form's background, a shade darker, behind the graph.
constexpr QColor GraphBackground{64, 70, 94};
constexpr QColor GraphArea{104, 116, 156};
constexpr QColor GraphLine{255, 255, 255};
constexpr int TextHeight = 13;

} // namespace

TPopulationGraph::TPopulationGraph(QWidget* parent) : QWidget(parent) {}

void TPopulationGraph::Restart(int population)
{
    newest = 0;
    count = 1;
    history[0] = population;
}

void TPopulationGraph::Replace(int population)
{
    history[newest] = population;
}

void TPopulationGraph::Add(int population)
{
    newest = (newest + 1) % Capacity;
    count = std::min(count + 1, Capacity);
    history[newest] = population;
}

void TPopulationGraph::SetRate(double generationsPerSecond)
{
    rate = generationsPerSecond;
}

void TPopulationGraph::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    const QRect top(0, 0, width(), TextHeight);
    painter.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, tr("Live %L1").arg(Population()));
    if (rate >= 0) {
        painter.drawText(top, Qt::AlignRight | Qt::AlignVCenter, tr("%L1 gen/s").arg(qRound(rate)));
    }

    const QRect graph(0, TextHeight + 3, width(), height() - TextHeight - 3);
    painter.fillRect(graph, GraphBackground);
    const int columns = std::min(count, graph.width());
    int highest = 1;
    for (int k = 0; k < columns; ++k) {
        highest = std::max(highest, history[(newest - k + Capacity) % Capacity]);
    }
    // One column per generation, newest at the right edge; the highest
    // population shown reaches four fifths of the height, so a steady one
    // reads as a line, not as a filled box.
    const int scale = highest + highest / 4 + 1;
    for (int k = 0; k < columns; ++k) {
        const int population = history[(newest - k + Capacity) % Capacity];
        const int bar = static_cast<int>(static_cast<long long>(population) * graph.height() / scale);
        const int x = graph.right() - k;
        if (bar > 0) {
            painter.setPen(GraphArea);
            painter.drawLine(x, graph.bottom() - bar + 1, x, graph.bottom());
            painter.setPen(GraphLine);
            painter.drawPoint(x, graph.bottom() - bar + 1);
        }
    }
}
