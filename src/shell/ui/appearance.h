// The look of the whole application: style sheet, icon and Chinese standard texts.
#pragma once

#include <QMargins>
#include <QWidget>

#include "shell/app_paths.h"

namespace vantelo::shell {

// Once, after the QApplication is made and before the first window.
void apply_appearance(const AppPaths& paths);

// What a desktop's title bar and borders take of a window, in the window's own pixels.
inline const QMargins TYPICAL_WINDOW_FRAME{8, 36, 8, 8};

// The frame that the window manager gave the window, or a typical one while it has given none.
QMargins window_frame(const QWidget& window);

// Shrinks the window, frame and all, to the screen's free room and moves it onto it. Never grows it.
void fit_onto_screen(QWidget& window);

}  // namespace vantelo::shell
