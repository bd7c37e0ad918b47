#include "shell/ui/brand_image_label.h"

namespace vantelo::shell {

BrandImageLabel::BrandImageLabel(const QString& path, QWidget* parent) : QLabel(parent), picture_(path) {
    setAlignment(Qt::AlignCenter);
    if (!picture_.isNull()) return;
    setText("请放置品牌图：assets\\brand.png");
    setWordWrap(true);
    setStyleSheet("color: #8791a5; background: white; border-radius: 8px; padding: 6px;");
}

void BrandImageLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (picture_.isNull() || size().isEmpty()) return;
    setPixmap(picture_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace vantelo::shell
