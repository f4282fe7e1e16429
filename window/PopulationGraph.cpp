#include "PopulationGraph.h"

#include "ShownText.h"

#include <QPainter>

#include <algorithm>

namespace {

// The form's background, a shade darker, behind the graph.
constexpr QColor GraphBackground{64, 70, 94};
constexpr QColor GraphFill{104, 116, 156};
constexpr QColor GraphLine{255, 255, 255};
constexpr QColor LargestText{200, 208, 232};
constexpr QColor SettledMark{255, 176, 64};
constexpr int TextHeight = 13;
constexpr int LargestTextPixels = 9;

} // namespace

TPopulationGraph::TPopulationGraph(QWidget* parent) : QWidget(parent)
{
}

QRect TPopulationGraph::GraphArea() const
{
    return {0, TextHeight + 3, width(), height() - TextHeight - 3};
}

void TPopulationGraph::Show(const PopulationRecord& record, std::int32_t now, int populationNow)
{
    shown = record.View(GraphArea().width(), now);
    population = populationNow;
    update();
}

void TPopulationGraph::ShowSettled(const QString& words, int column)
{
    if (words != settledWords || column != settledColumn) {
        settledWords = words;
        settledColumn = column;
        setToolTip(words);
        update();
    }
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
    painter.drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Live %1").arg(QString::fromStdString(GroupedNumber(population))));
    if (rate >= 0) {
        painter.drawText(top, Qt::AlignRight | Qt::AlignVCenter,
                         tr("%1 gen/s").arg(QString::fromStdString(GroupedNumber(qRound(rate)))));
    }

    const QRect graph = GraphArea();
    painter.fillRect(graph, GraphBackground);
    // The largest population reaches four fifths of the height, so a steady
    // one reads as a line, not as a filled box, and its number fits above.
    const int highest = std::max(shown.Largest, 1);
    const long long scale = highest + highest / 4 + 1;
    auto topOf = [&](int value) {
        return graph.bottom() + 1 - static_cast<int>(static_cast<long long>(value) * graph.height() / scale);
    };
    const auto count = static_cast<int>(shown.Columns.size());
    for (int k = 0; k < count; ++k) {
        const PopulationColumn& column = shown.Columns[static_cast<std::size_t>(k)];
        const int x = graph.right() - (count - 1 - k);
        const int low = topOf(column.Lowest);
        const int high = topOf(column.Highest);
        if (low <= graph.bottom()) {
            painter.setPen(GraphFill);
            painter.drawLine(x, low, x, graph.bottom());
        }
        if (high <= graph.bottom()) {
            painter.setPen(GraphLine);
            painter.drawLine(x, high, x, std::min(low, graph.bottom()));
        }
    }

    if (settledColumn >= 0 && settledColumn < count) {
        painter.setPen(SettledMark);
        const int x = graph.right() - (count - 1 - settledColumn);
        painter.drawLine(x, graph.top(), x, graph.bottom());
    }

    QFont small = painter.font();
    small.setPixelSize(LargestTextPixels);
    painter.setFont(small);
    if (shown.Largest == 0) {
        return; // a dead board's graph is empty
    }
    painter.setPen(LargestText);
    painter.drawText(graph.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignTop, tr("max %L1").arg(shown.Largest));
}
