// The toolbox's first view: a card for each tool.
#pragma once

#include <QWidget>
#include <functional>

namespace vantelo::toolbox {

void build_home_page(QWidget& view, const std::function<void(int tool)>& open_tool);

}  // namespace vantelo::toolbox
