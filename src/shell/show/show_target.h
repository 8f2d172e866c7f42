#pragma once

#include <cstdint>

#include "show_options.h"

namespace shell {

// Where the show draws and what that window allows. The rest of the shell
// asks these questions instead of testing which kind of target it has.
class ShowTarget {
 public:
  explicit ShowTarget(const ShowOptions& options)
      : kind_(options.target), host_window_(options.host_window) {}

  TargetKind Kind() const { return kind_; }

  // The show makes the window itself and may change it (show, hide, size,
  // cursor, title); otherwise the window belongs to another program.
  bool OwnsWindow() const {
    return kind_ == TargetKind::kFullScreen || kind_ == TargetKind::kWindow;
  }
  // The window covers the primary monitor; every other one gets a black cover.
  bool FullScreen() const { return kind_ == TargetKind::kFullScreen; }
  // Escape and the window's close end the show. In another program's window
  // the input belongs to that program, which ends the show itself.
  bool KeysAndCloseEndShow() const { return OwnsWindow(); }
  bool FocusLossEndsShow() const { return FullScreen(); }
  // The scene loop starts when the window has the focus (or after a short
  // wait without it); another program's window starts it at once.
  bool StartsOnFocus() const { return OwnsWindow(); }
  bool HidesCursor() const { return FullScreen(); }

  // The window another program made: its X11 id, or 0 for the root window.
  uint32_t HostWindow() const { return kind_ == TargetKind::kHostWindow ? host_window_ : 0; }

 private:
  TargetKind kind_;
  uint32_t host_window_;
};

}  // namespace shell
