#pragma once

#include <QObject>

class QLineEdit;

namespace trackfold {

// Keeps typing in a box within `limit` characters without cutting what the box was given: a
// longer text shown in it stays whole and may still be shortened, but a key or a paste that
// would make a text over the limit longer is refused.
class TypingLimit : public QObject {
    Q_OBJECT

  public:
    TypingLimit(QLineEdit& edit, int limit);

    int Limit() const { return limit_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit& edit_;
    int limit_;
};

// Puts a typing limit on `edit`, or takes it away with 0.
void SetTypingLimit(QLineEdit& edit, int limit);
// The box's typing limit, 0 for none.
int TypingLimitOf(const QLineEdit& edit);

}  // namespace trackfold
