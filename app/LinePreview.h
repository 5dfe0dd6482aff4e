// The line wizard's preview: the grid of group cells and the ruling lines between them.
#pragma once

#include <QWidget>
#include <functional>

class TLinePreview : public QWidget {
 public:
  // The preview asks for rows-or-columns, the number of lines' cells and the groups each time.
  explicit TLinePreview(std::function<bool()> rows, std::function<int()> count, std::function<int()> groups,
                        QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::function<bool()> fRows;
  std::function<int()> fCount, fGroups;
};
