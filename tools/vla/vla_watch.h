// `vla run --watch`: plays the game in a child `vla run` and starts it again whenever a file
// under DATA changes; a run that ends on an error has its report printed and waits for the
// next change. Linux only (inotify).
#pragma once

#include "vla_commands.h"

// Runs from the game's folder (the working directory, which holds DATA/): fp_RunArgs are the
// child's arguments after "run DIR". Returns 0 once a run ends normally (the script returned
// false from OnFrame, the window was closed, or the user pressed Ctrl+C), 1 when the watch
// itself cannot work.
int VlaRunWatch(const VlaArgs& fp_RunArgs);
