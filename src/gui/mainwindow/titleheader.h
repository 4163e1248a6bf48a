#pragma once

#include <QHeaderView>

namespace trackfold {

// The grid's title row: dark, grey bold titles, widths dragged at the column borders. A press
// anywhere else on a title is the grid's to act on, so it is handed out rather than handled.
class TitleHeader : public QHeaderView {
    Q_OBJECT

  public:
    explicit TitleHeader(QWidget* parent = nullptr);

    // Titles at the window's zoom: the font, the row's height and the lines grow with it.
    void SetZoom(int zoom);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  signals:
    void titlePressed(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    bool OnResizeGrip(int x, int column) const;

    int zoom_ = 1;
};

}  // namespace trackfold
