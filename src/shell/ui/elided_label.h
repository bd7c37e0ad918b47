// A one-line label that may be narrower than its text: it ends in "…" instead of being cut off, and its tool tip
// shows the whole text.
#pragma once

#include <QLabel>

namespace vantelo::shell {

class ElidedLabel : public QLabel {
public:
    // `least_width` is the width below which a layout does not squeeze it.
    explicit ElidedLabel(const QString& text, int least_width, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int least_width_;
};

}  // namespace vantelo::shell
