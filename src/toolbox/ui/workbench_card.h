// A panel of the workbench whose wrapped texts take more lines as it narrows.
#pragma once

#include <QFrame>
#include <QLayout>
#include <QResizeEvent>

namespace vantelo::toolbox {

// The splitter that holds the panels asks each only for its least size, which Qt gives as though every wrapped text
// took one line. That size follows the panel's width here, so the page scrolls rather than cut the panel off.
class WorkbenchCard : public QFrame {
public:
    WorkbenchCard() { setObjectName("card"); }

    QSize minimumSizeHint() const override {
        QSize least = QFrame::minimumSizeHint();
        if (layout() == nullptr || !layout()->hasHeightForWidth()) return least;
        const QMargins margins = contentsMargins();
        const int rows = layout()->minimumHeightForWidth(width() - margins.left() - margins.right());
        least.setHeight(std::max(least.height(), rows + margins.top() + margins.bottom()));
        return least;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        if (event->size().width() != event->oldSize().width()) updateGeometry();
    }
};

}  // namespace vantelo::toolbox
