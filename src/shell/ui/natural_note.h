// A short hint of a line or two that wraps only where a reader would break it: at its punctuation, a blank or before
// a number, never inside a word as "多个账" over "号". A piece wider than the whole line breaks where it must.
#pragma once

#include <QLabel>

namespace vantelo::shell {

class NaturalNote : public QLabel {
public:
    // `style` as for make_note.
    explicit NaturalNote(const QString& text = {}, const QString& style = "muted");

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // In one line where there is the room.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines as the note paints them at its present width.
    QStringList shown_lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines_at(int width) const;
};

}  // namespace vantelo::shell
