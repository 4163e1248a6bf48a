#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QAbstractScrollArea;

namespace trackfold {

// Lets folders and files from the desktop be dropped onto a grid; each drop hands their local
// paths on. Anything that carries no local file is refused while it is dragged.
class GridDropTarget : public QObject {
    Q_OBJECT

  public:
    using DropHandler = std::function<void(const std::vector<std::string>& paths)>;

    GridDropTarget(QAbstractScrollArea& grid, DropHandler onDrop);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DropHandler onDrop_;
};

}  // namespace trackfold
