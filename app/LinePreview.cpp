// The line wizard's preview.
#include "LinePreview.h"

#include <QPainter>

// Paints a schematic of the ruling from three callbacks that it asks again on each paint. It keeps
// no copy of the settings, so its owner only has to call update() when one changes.
TLinePreview::TLinePreview(std::function<bool()> rows, std::function<int()> count, std::function<int()> groups,
                           QWidget* parent)
    : QWidget(parent), fRows(std::move(rows)), fCount(std::move(count)), fGroups(std::move(groups)) {}

void TLinePreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const int n = fCount();
  const int m = fGroups();
  const bool rows = fRows();
  // Cells of 20 x 20 from (10, 10); rows lie across, columns are the same grid transposed.
  p.setPen(QColor(0xC0, 0xC0, 0xC0));
  const int across = rows ? m : n;
  const int down = rows ? n : m;
  for (int r = 0; r < down; ++r)
    for (int j = 0; j < across; ++j) p.drawRect(10 + 20 * j, 10 + 20 * r, 20, 20);
  p.setPen(QPen(QColor(0, 0, 0xFF), 2));
  // The bound is inclusive because n cells have n + 1 edges: in rows mode n = 2 gives lines at y =
  // 10, 30 and 50.
  for (int k = 0; k <= n; ++k) {
    if (rows)
      p.drawLine(10, 10 + 20 * k, 10 + 20 * m, 10 + 20 * k);
    else
      p.drawLine(10 + 20 * k, 10, 10 + 20 * k, 10 + 20 * m);
  }
}
