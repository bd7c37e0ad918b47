// The three tools as the page presents them, in the order of ToolParameters.
#pragma once

#include <array>

namespace vantelo::toolbox {

struct ToolDescription {
    const char* title;
    const char* description;
    const char* icon;
};

inline constexpr std::array<ToolDescription, 3> TOOL_SPECS{{
    {"视频分割", "按固定时长、指定段数、区间截取或智能场景完成分割", "✂"},
    {"视频转 GIF", "设置时间范围、尺寸、帧率和质量，预览转换方案", "GIF"},
    {"视频转图片", "支持单帧截图、按间隔提取和按数量平均提取", "▧"},
}};
inline constexpr int SPLIT_TOOL = 0;

}  // namespace vantelo::toolbox
