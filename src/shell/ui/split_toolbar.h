// A toolbar of two rows of controls: side by side where they fit, one above the other in a narrow window, so that a
// search field keeps room for its text instead of shrinking to a sliver.
#pragma once

#include <QBoxLayout>
#include <QLineEdit>
#include <QWidget>

namespace vantelo::shell {

class SplitToolbar : public QWidget {
public:
    // `first` stretches and goes on top when the rows are stacked.
    SplitToolbar(QHBoxLayout* first, QHBoxLayout* second, QWidget* parent = nullptr);

    // What the stacked rows need, also while they stand side by side: a narrower place makes them stack.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* rows_;
    QHBoxLayout* first_;
    QHBoxLayout* second_;
};

// The width at which the field shows its whole placeholder: as its least width, it makes the toolbar put its rows one
// above the other where they cannot stand side by side with the whole placeholder.
int placeholder_width(const QLineEdit& field);

}  // namespace vantelo::shell
