// The toolbox's first view: a card for each tool.
#pragma once

#include <QWidget>
#include <functional>

namespace vantelo::toolbox {

QWidget* build_home_page(const std::function<void(int tool)>& open_tool);

}  // namespace vantelo::toolbox
