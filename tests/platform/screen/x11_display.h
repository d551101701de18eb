// A private X server (Xvfb) for one test program, optionally with a window manager (openbox),
// so that tests moving the pointer and the focus never meet another program's windows.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class PrivateDisplay {
  public:
    // Starts the server at width x height and points DISPLAY at it.
    PrivateDisplay(int width, int height, bool window_manager);
    // Starts the server with one screen of each width and height, in order.
    PrivateDisplay(const std::vector<std::pair<int, int>>& screens, bool window_manager);
    ~PrivateDisplay();
    bool ok() const { return ok_; }
    const std::string& name() const { return name_; }

  private:
    pid_t server_ = -1;
    pid_t manager_ = -1;
    bool ok_ = false;
    std::string name_;
};

// Runs a shell command line; its standard output, trimmed.
std::string run_command(const std::string& command);
// Runs an xdotool command line against the display; its standard output, trimmed.
std::string xdotool(const std::string& arguments);
