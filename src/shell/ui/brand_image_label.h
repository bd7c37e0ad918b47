// The brand picture, scaled to fit.
#pragma once

#include <QLabel>

namespace vantelo::shell {

class BrandImageLabel : public QLabel {
public:
    explicit BrandImageLabel(const QString& path, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap picture_;
};

}  // namespace vantelo::shell
