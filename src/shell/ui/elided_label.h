// A one-line label that may be narrower than its text: it ends in "…" instead of being cut off, and its tool tip
// shows the whole text.
#pragma once

#include <QLabel>

namespace vantelo::shell {

class ElidedLabel : public QLabel {
public:
    // `least_width` is the width below which a layout does not squeeze it. With `whole_up_to`, a text no wider than
    // that is never squeezed at all: the label gives way only beyond it (a name beside notes that may be cut first).
    explicit ElidedLabel(const QString& text, int least_width, QWidget* parent = nullptr);
    ElidedLabel(const QString& text, int least_width, int whole_up_to);

    // A name keeps its end, which tells it from its neighbours: it drops its middle instead.
    void set_elision(Qt::TextElideMode elision) { elision_ = elision; }
    QSize minimumSizeHint() const override;
    // The text as the label paints it at its present width.
    QString shown_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int least_width_;
    int whole_up_to_ = 0;
    Qt::TextElideMode elision_ = Qt::ElideRight;
};

}  // namespace vantelo::shell
