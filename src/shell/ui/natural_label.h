// A wrapped text whose lines break only where a reader would break them: "帧率和质量" never stands as "帧率和质" over
// "量", and a value keeps its unit.
#pragma once

#include <QLabel>

namespace vantelo::shell {

class NaturalLabel : public QLabel {
public:
    // Plain text; `style` selects the style sheet's rules as make_label's does.
    explicit NaturalLabel(const QString& text = {}, const QString& style = "muted");

    // A line breaks only between two of the pieces, whose joined text becomes the label's; a piece wider than the
    // whole line breaks at its own natural breaks, or where it must. Text set otherwise breaks at its natural breaks.
    void set_pieces(const QStringList& pieces);
    // The lines as the label paints them at its present width.
    QStringList shown_lines() const;
    // The pieces between which its lines may break.
    QStringList pieces() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // As wide as the text in one line, within the least and the greatest width, and as high as its lines are there.
    QSize sizeHint() const override;
    // It may become narrow: a layout gives it the width, it takes the lines.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines_in(int width) const;
    // The room that the frame, the margins and the padding take.
    QSize surround() const;

    QStringList pieces_;
};

}  // namespace vantelo::shell
