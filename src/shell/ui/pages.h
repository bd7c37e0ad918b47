// The pages of the main window, in the order of its navigation.
#pragma once

#include <array>

namespace vantelo::shell {

enum class PageId { Dashboard, Accounts, Tasks, Records, PoiLibrary, Violations, Toolbox, Settings };

struct PageEntry {
    PageId id;
    const char* caption;
    const char* compact_caption;
    bool shows_top_bar;
};

inline constexpr std::array<PageEntry, 8> PAGES{{
    {PageId::Dashboard, "运行总览", "总览", false},
    {PageId::Accounts, "账号中心", "账号", true},
    {PageId::Tasks, "发布任务", "任务", false},
    {PageId::Records, "发布记录", "记录", false},
    {PageId::PoiLibrary, "抖音地址库", "地址", true},
    {PageId::Violations, "违规监控", "监控", false},
    {PageId::Toolbox, "工具箱", "工具", false},
    {PageId::Settings, "系统设置", "设置", true},
}};

}  // namespace vantelo::shell
